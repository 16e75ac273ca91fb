#pragma once

// The options sheet over a store in a private HOME, on Qt's offscreen platform: a stand-in
// view that records each command 321 with whether the user's file held the configuration
// at that moment, and message boxes recorded instead of shown.

#include <QApplication>
#include <QTreeWidget>
#include <cstdlib>
#include <vector>

#include "CKoltaConfigOption.h"
#include "CMessageTarget.h"
#include "CMyPropertySheet.h"
#include "ConfigTestSupport.h"
#include "KoltaPrompt.h"

inline QApplication& OptionsTestApp() {
    static int argc = 1;
    static char name[] = "kolta-options-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

class OptionsFixture {
public:
    using KoltaConfig = QUORIXSOFT::KOLTA::CONFIG::KoltaConfig;

    explicit OptionsFixture(const KoltaConfig& stored = KoltaConfig(),
                            kolta::config::TextLanguage language = kolta::config::TextLanguage::English)
        : m_prompt([this](const PromptRequest& r) {
              prompts.push_back(r.text);
              return IDOK;
          }) {
        OptionsTestApp();
        kolta::config::SetTextLanguage(language);
        kolta::config::ReloadTextCache();
        // A file the viewer wrote always holds a field (an empty one is taken for damaged): a
        // configuration of nothing but defaults is stored with one of them present.
        KoltaConfig seeded = stored;
        if (seeded.ByteSizeLong() == 0) seeded.set_bpdm(false);
        WriteFile(env.templates() / "KoltaConfig.cfg", seeded.SerializeAsString());
        config = store.ReadFromFile();
        view.CreateTarget(nullptr, 0, L"view");
        view.OnCommand(kolta::config::kCmdReapplyOptions, [this](WPARAM, LPARAM) -> LRESULT {
            reapplied.push_back(std::filesystem::is_regular_file(store.ConfigPath()) &&
                                ReadFile(store.ConfigPath()) == config->SerializeAsString());
            return 0;
        });
    }
    ~OptionsFixture() {
        kolta::config::SetTextLanguage(kolta::config::TextLanguage::English);
        kolta::config::ReloadTextCache();
    }

    // Opens the sheet and returns it (null when none is shown).
    CMyPropertySheet* Open() {
        if (!store.SetConfig(view.GetSafeHwnd(), nullptr)) return nullptr;
        const auto sheets = Sheets();
        return sheets.size() == 1 ? sheets.front() : nullptr;
    }
    static std::vector<CMyPropertySheet*> Sheets() {
        std::vector<CMyPropertySheet*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = dynamic_cast<CMyPropertySheet*>(w)) out.push_back(sheet);
        return out;
    }
    // The configuration as the user's file holds it.
    KoltaConfig Stored() const {
        KoltaConfig c;
        c.ParseFromString(ReadFile(store.ConfigPath()));
        return c;
    }

    TempHome env;
    CKoltaConfigOption store;
    KoltaConfig* config = nullptr;
    CMessageTarget view;
    std::vector<bool> reapplied;  // one entry per command 321: the file was already written
    std::vector<std::wstring> prompts;

private:
    ScopedPromptHandler m_prompt;
};
