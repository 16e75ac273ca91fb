// The kaf-properties program: it refuses every selection but one KAF file, and stays up with
// its dialog for one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "KoltaTestBytes.h"
#include "support/KafPropsFixture.h"

namespace {

QProcessEnvironment Offscreen() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

}  // namespace

TEST(KafPropertiesProgram, RefusesAnythingButOneKafFile) {
    koltatest::TempFolder dir;
    ASSERT_TRUE(kafprops::WriteModel(dir.File("a.kaf"), kafprops::ThreeEntries()));
    ASSERT_TRUE(kafprops::WriteModel(dir.File("b.kaf"), kafprops::ThreeEntries()));
    const QString a = QString::fromStdString(dir.File("a.kaf"));
    const QString b = QString::fromStdString(dir.File("b.kaf"));
    const QStringList refused[] = {{}, {a, b}, {a + ".bak"}, {QString::fromStdString(dir.File("model.stl"))}};
    for (const QStringList& args : refused) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QProcess program;
        program.setProcessEnvironment(Offscreen());
        program.start(KAF_PROPERTIES, args);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 2);
        EXPECT_TRUE(program.readAllStandardError().contains("usage: kaf-properties FILE.kaf"));
    }
}

TEST(KafPropertiesProgram, StaysUpWithItsDialogForOneKafFile) {
    koltatest::TempFolder dir;
    ASSERT_TRUE(kafprops::WriteModel(dir.File("PART.KAF"), kafprops::ThreeEntries()));
    const auto before = kafprops::FileBytes(dir.File("PART.KAF"));
    QProcess program;
    program.setProcessEnvironment(Offscreen());
    program.start(KAF_PROPERTIES, {QString::fromStdString(dir.File("PART.KAF"))});
    ASSERT_TRUE(program.waitForStarted(30000));
    EXPECT_FALSE(program.waitForFinished(3000)) << program.readAllStandardError().toStdString();
    program.kill();
    program.waitForFinished(30000);
    EXPECT_EQ(kafprops::FileBytes(dir.File("PART.KAF")), before);
}

// Help, and a selection refused before any display is needed: neither opens one.
TEST(KafPropertiesProgram, HelpAndRefusalsNeedNoDisplay) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    struct Case {
        QStringList args;
        int status;
        bool onOutput;
    };
    for (const Case& c : std::vector<Case>{{{"--help"}, 0, true},
                                           {{"-h"}, 0, true},
                                           {{}, 2, false},
                                           {{"a.kaf", "b.kaf"}, 2, false},
                                           {{"model.stl"}, 2, false}}) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(KAF_PROPERTIES, c.args);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.status);
        const QByteArray out = program.readAllStandardOutput(), err = program.readAllStandardError();
        const QByteArray& usage = c.onOutput ? out : err;
        EXPECT_TRUE(usage.startsWith("usage: kaf-properties FILE.kaf")) << usage.toStdString();
        EXPECT_TRUE(usage.contains("Exit status: 0"));
        EXPECT_TRUE(usage.contains("-h, --help"));
        EXPECT_TRUE((c.onOutput ? err : out).isEmpty()) << (c.onOutput ? err : out).toStdString();
    }
}
