// Animation benchmark: writes and reads an animation file of many parts with many keys each,
// and executes the whole animation at every tick with a playback that does nothing.
//
//   kolta_bench_anim [parts] [keys]
//
// parts defaults to 2000 and keys to 100 (a long assembly animation).

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "CAnimEngineManager.h"
#include "HBhvBehaviorManager.h"
#include "HUtilityXMLGenerator.h"
#include "Mox_Platform.h"

using namespace NS_AnimEngine;

namespace {

double Seconds(const std::chrono::steady_clock::time_point& since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

class Counting : public HBhvPlayback {
public:
    long calls = 0;
    bool Play(int, const char*, const float*, const float (*)[4]) override { return ++calls, true; }
    bool PlayVisible(const char*, const char*, bool, float) override { return ++calls, true; }
};

}  // namespace

int main(int argc, char** argv) {
    const int parts = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int keys = argc > 2 ? std::atoi(argv[2]) : 100;
    if (parts <= 0 || keys <= 1) {
        std::fprintf(stderr, "usage: kolta_bench_anim [parts] [keys]\n");
        return 2;
    }
    CAnimEngineManager manager;
    HBhvBehaviorManager* bm = manager.AddAniq(0, 10, 0, "bench", nullptr, nullptr);
    auto start = std::chrono::steady_clock::now();
    for (int p = 0; p < parts; ++p) {
        auto a = std::make_unique<HBhvAnimation>("part " + std::to_string(p),
                                                 HBhvTargetObject("PLCID", "1\\" + std::to_string(p + 1)));
        for (int k = 0; k < keys; ++k) {
            HKeyframe pos, rot, pivot;
            pos.v[0] = float(k) * 0.5f;
            pos.v[1] = float(p);
            rot.v[2] = std::sin(k * 0.01f);
            rot.v[3] = std::cos(k * 0.01f);
            a->AddHKeyFrame(k * 10, "Pos", pos);
            a->AddHKeyFrame(k * 10, "QuatRot", rot);
            a->AddHKeyFrame(k * 10, "Pivot", pivot);
        }
        bm->AddAnimation(std::move(a));
    }
    const double build = Seconds(start);

    start = std::chrono::steady_clock::now();
    HUtilityXMLGenerator text;
    manager.Serialize(&text);
    const double serialize = Seconds(start);

    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kolta_bench_animAE.xml";
    const std::wstring path = Mox_Platform::PathToWString(file);
    start = std::chrono::steady_clock::now();
    const int written = manager.WriteToFile(path);
    const double write = Seconds(start);

    CAnimEngineManager again;
    start = std::chrono::steady_clock::now();
    const bool read = again.ReadFromFile(path);
    const double readSeconds = Seconds(start);
    std::filesystem::remove(file);

    auto counting = std::make_unique<Counting>();
    Counting* playback = counting.get();
    bm->SetPlayback(std::move(counting));
    const int last = bm->GetAllAniLastTick();
    start = std::chrono::steady_clock::now();
    for (int tick = 0; tick <= last; ++tick) bm->ExecuteAnimations(float(tick), 0);
    const double execute = Seconds(start);

    const double mb = double(text.GetBufferSize()) / (1 << 20);
    std::printf("animation: %d parts x %d keys (3 tracks), %.1f MB of XML\n", parts, keys, mb);
    std::printf("build      %8.3f s\n", build);
    std::printf("serialize  %8.3f s  %7.1f MB/s\n", serialize, mb / serialize);
    std::printf("write      %8.3f s  %s\n", write, written == 0 ? "ok" : "FAILED");
    std::printf("read       %8.3f s  %7.1f MB/s  %s\n", readSeconds, mb / readSeconds,
                read ? "ok" : "FAILED");
    std::printf("execute    %8.3f s  for %d ticks: %.3f ms a tick, %ld calls\n", execute, last + 1,
                1000.0 * execute / (last + 1), playback->calls);
    return written == 0 && read ? 0 : 1;
}
