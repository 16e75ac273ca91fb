// The open dialog with its conversion settings and the save dialog with its storage choices.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <filesystem>
#include <set>

#include "CFileDialogs.h"
#include "CKoltaApp.h"
#include "CKoltaConfigOption.h"
#include "CKoltaDoc.h"
#include "CStringTable.h"
#include "KoltaPrompt.h"
#include "KoltaTestBytes.h"
#include "KoltaUserParams.h"
#include "support/ViewerTestSupport.h"

using namespace QUORIXSOFT::KA::TASK;
namespace fs = std::filesystem;

namespace {

struct Prompts {
    std::vector<std::wstring> texts;
    ScopedPromptHandler handler{[this](const PromptRequest& r) {
        texts.push_back(r.text);
        return IDOK;
    }};
};

template <class W>
W* Control(QWidget* dialog, int id) {
    return dialog->findChild<W*>(QString::number(id));
}

TEST(FileDialogs, FilterTextBecomesNameFilters) {
    const QStringList filters = FileFiltersFromText(QString::fromStdWString(CStringTable::LoadString(63137)));
    ASSERT_EQ(filters.size(), 4);
    EXPECT_EQ(filters[2], QStringLiteral("STL文件(*.stl)"));
    EXPECT_EQ(FileFiltersFromText(QStringLiteral("Models|*.kaf;*.stl;||")),
              QStringList{QStringLiteral("Models (*.kaf *.stl)")});
}

TEST(FileDialogs, SaveDialogSwitchesBetweenKafAndStlChoices) {
    viewer_test::OffscreenApp();
    CFileDialogSaveAs dialog(QStringLiteral("a_b"), QString::fromStdWString(CStringTable::LoadString(63137)));
    dialog.show();
    EXPECT_TRUE(dialog.GetKafMode());
    EXPECT_TRUE(Control<QCheckBox>(&dialog, 1185)->isVisible());
    EXPECT_FALSE(Control<QComboBox>(&dialog, 1240)->isVisible());
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    struct {
        int index;
        bool kaf;
    } cases[] = {{2, false}, {3, true}, {2, false}, {0, true}, {1, true}};
    for (const auto& c : cases) {
        types->setCurrentIndex(c.index);
        EXPECT_EQ(dialog.GetKafMode(), c.kaf) << c.index;
        EXPECT_EQ(Control<QComboBox>(&dialog, 1240)->isVisible(), !c.kaf) << c.index;
        EXPECT_EQ(Control<QComboBox>(&dialog, 1237)->isVisible(), c.kaf) << c.index;
    }
    Control<QCheckBox>(&dialog, 1185)->setChecked(true);
    Control<QComboBox>(&dialog, 1237)->setCurrentIndex(2);
    Control<QComboBox>(&dialog, 1240)->setCurrentIndex(1);
    EXPECT_TRUE(dialog.GetDistributed());
    EXPECT_EQ(dialog.GetCompressionIndex(), 2);
    EXPECT_EQ(dialog.GetStlFormatIndex(), 1);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    dialog.resize(760, 480);
    dialog.grab().save(viewer_test::ShotPath("file_dialogs_save_as.png"));
}

TEST(FileDialogs, TheSaveAsDialogOpensInTheFolderGiven) {
    viewer_test::OffscreenApp();
    koltatest::TempFolder folder;
    const fs::path models = fs::path(folder.File("models"));
    fs::create_directories(models);
    struct Case {
        std::wstring folder;
        QString directory;  // the dialog's, empty: not checked
    } cases[] = {{models.wstring(), QString::fromStdString(models.string())}, {L"", QString()}};
    for (const Case& c : cases) {
        QString shown, file;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            shown = dialog->directory().absolutePath();
            file = dialog->selectedFiles().value(0);
            dialog->reject();
        });
        SaveAsChoice choice;
        EXPECT_FALSE(RunSaveAsDialog(L"edited1", choice, nullptr, c.folder));
        if (!c.directory.isEmpty()) {
            EXPECT_EQ(shown, c.directory);
            EXPECT_EQ(file, c.directory + QStringLiteral("/edited1"));
        }
        EXPECT_TRUE(file.endsWith(QStringLiteral("edited1"))) << file.toStdString();
    }
}

TEST(FileDialogs, TheOpenFilterListsOnlyWhatOpens) {
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Chinese}) {
        const UiLanguage before = CStringTable::GetLanguage();
        CStringTable::SetLanguage(language);
        const QStringList filters = FileFiltersFromText(CKoltaApp::OpenFilter());
        CStringTable::SetLanguage(before);
        ASSERT_EQ(filters.size(), 6);
        std::set<std::string> patterns;
        for (const QString& filter : filters) {
            const QString inside = filter.mid(filter.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
            for (const QString& pattern : inside.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                patterns.insert(pattern.toStdString());
                // Every listed file opens: read, unpacked or converted.
                const std::wstring file = L"/m/model" + pattern.mid(1).toStdWString();
                EXPECT_NE(CKoltaDoc::ClassifyPath(file), CKoltaDoc::OpenKind::Unsupported)
                    << pattern.toStdString();
            }
        }
        EXPECT_EQ(patterns, (std::set<std::string>{"*.kaf", "*.stl", "*.tprt", "*.tasm", "*.step", "*.stp",
                                                   "*.igs", "*.iges"}));
    }
}

TEST(FileDialogs, OpenDialogWithoutTaskFileStartsFromDefaults) {
    viewer_test::OffscreenApp();
    Prompts prompts;
    koltatest::TempFolder folder;
    const std::filesystem::path missing = folder.path() / "KAFConvertConfig.cfg";
    CFileOpenDlg dialog(QStringLiteral("KAF|*.kaf||"), missing);
    ASSERT_EQ(prompts.texts.size(), 1u);
    EXPECT_EQ(prompts.texts[0], CStringTable::LoadString(64903));
    EXPECT_TRUE(Control<QRadioButton>(&dialog, 1259)->isChecked());
    EXPECT_TRUE(Control<QSlider>(&dialog, 1260)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(&dialog, 1263)->isEnabled());
    dialog.done(QDialog::Accepted);
    EXPECT_FALSE(dialog.SaveConvertConfig());
    EXPECT_FALSE(std::filesystem::exists(missing));

    // a file that does not parse: the message, then the same defaults
    const std::string bad = folder.File("bad.cfg");
    {
        FILE* f = std::fopen(bad.c_str(), "wb");
        std::fputs("\xff\xff\xff", f);
        std::fclose(f);
    }
    CFileOpenDlg unreadable(QStringLiteral("KAF|*.kaf||"), bad);
    ASSERT_EQ(prompts.texts.size(), 2u);
    EXPECT_EQ(prompts.texts[1], CStringTable::LoadString(64904));
}

TEST(FileDialogs, OpenDialogEditsAndWritesTheTask) {
    viewer_test::OffscreenApp();
    Prompts prompts;
    koltatest::TempFolder folder;
    const std::filesystem::path path = folder.path() / "KAFConvertConfig.cfg";
    ConvertConfig task;
    setUserParam(task, "General_General_IsRelativeTol", std::int32_t(1));
    task.add_lodtolsetting()->mutable_generaltolcfg()->mutable_tol_entity()->set_dlinertol(40);
    task.set_strinputfilename("keep me");
    ASSERT_TRUE(kolta::config::WriteMessageFile(path, task));

    CFileOpenDlg dialog(QStringLiteral("KAF|*.kaf||"), path);
    EXPECT_TRUE(prompts.texts.empty());
    auto* slider = Control<QSlider>(&dialog, 1260);
    EXPECT_EQ(slider->value(), 60);
    slider->setValue(50);
    EXPECT_EQ(Control<QLineEdit>(&dialog, 1263)->text(), QStringLiteral("5.25"));
    EXPECT_EQ(Control<QLineEdit>(&dialog, 1266)->text(), QStringLiteral("36"));

    Control<QRadioButton>(&dialog, 1261)->click();  // absolute: edits follow their check boxes
    EXPECT_FALSE(slider->isEnabled());
    Control<QCheckBox>(&dialog, 1262)->setChecked(true);
    EXPECT_TRUE(Control<QLineEdit>(&dialog, 1263)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(&dialog, 1266)->isEnabled());
    Control<QCheckBox>(&dialog, 1254)->setChecked(true);
    dialog.ShowGroup(1);
    dialog.resize(760, 560);
    dialog.show();
    dialog.grab().save(viewer_test::ShotPath("file_dialogs_open_precision.png"));
    EXPECT_TRUE(Control<QSlider>(&dialog, 1260)->isVisibleTo(&dialog));
    EXPECT_FALSE(Control<QCheckBox>(&dialog, 1250)->isVisibleTo(&dialog));

    dialog.done(QDialog::Accepted);
    ASSERT_TRUE(dialog.SaveConvertConfig());
    ConvertConfig back;
    ASSERT_TRUE(kolta::config::ReadMessageFile(path, back));
    EXPECT_EQ(back.strinputfilename(), "keep me");
    const ToleranceParam& quilt = back.lodtolsetting(0).generaltolcfg().tol_quilt();
    EXPECT_DOUBLE_EQ(quilt.dlinertol(), 5.25);
    EXPECT_FALSE(quilt.has_dangletol());
    std::int32_t value = -1;
    getUserParamValue(back, "General_General_IsRelativeTol", value);
    EXPECT_EQ(value, 0);
    getUserParamValue(back, "General_ConvertProperty", value);
    EXPECT_EQ(value, 1);
}

}  // namespace
