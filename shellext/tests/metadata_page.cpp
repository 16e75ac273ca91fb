// The metadata page on a generated KAF file: what it shows, the rules of its fields and buttons,
// adding, modifying and deleting entries, Apply read back through ModelCore, and bad files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "CKafMetaDataPage.h"
#include "KafPropertyTexts.h"
#include "KoltaTestBytes.h"
#include "support/KafPropsFixture.h"

using namespace kafprops;
namespace fs = std::filesystem;

namespace {

const QString kText = QStringLiteral("文本");
const QString kInteger = QStringLiteral("整数");
const QString kReal = QStringLiteral("实数");
const QString kYesNo = QStringLiteral("是/否");
const QString kAdd = QStringLiteral("添加(D)");
const QString kModify = QStringLiteral("修改(M)");

QString Cell(QTableWidget* list, int row, int column) {
    const QTableWidgetItem* item = list->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

std::vector<QStringList> Rows(QTableWidget* list) {
    std::vector<QStringList> rows;
    for (int r = 0; r < list->rowCount(); ++r)
        rows.push_back({Cell(list, r, 0), Cell(list, r, 1), Cell(list, r, 2), Cell(list, r, 3)});
    return rows;
}

// A page on a shown window of its own, so that focus and clicks reach its controls.
struct ShownPage {
    explicit ShownPage(const std::string& path) : page(path) {
        OffscreenApp();
        page.show();
        QApplication::setActiveWindow(&page);
        QApplication::processEvents();
    }
    CKafMetaDataPage page;
    PageDriver driver{page};
};

class KafMetaDataPage : public ::testing::Test {
protected:
    void SetUp() override {
        OffscreenApp();
        path = dir.File("bracket.kaf");
        ASSERT_TRUE(WriteModel(path, ThreeEntries()));
    }
    koltatest::TempFolder dir;
    std::string path;
};

}  // namespace

TEST_F(KafMetaDataPage, ShowsTheEntriesOfTheFirstTopPrototypeInOrder) {
    ShownPage p(path);
    PageDriver& d = p.driver;
    EXPECT_TRUE(p.page.IsEditable());
    EXPECT_TRUE(p.page.Problem().isEmpty());
    EXPECT_EQ(Rows(d.List()), (std::vector<QStringList>{{"Material", kText, "Steel", ""},
                                                        {"Mass", kReal, "2.5", "kg"},
                                                        {"Checked", kYesNo, "NO", ""}}));
    QStringList headers;
    for (int c = 0; c < 4; ++c) {
        headers << d.List()->horizontalHeaderItem(c)->text();
        EXPECT_EQ(d.List()->columnWidth(c), 60);
        EXPECT_EQ(d.List()->item(0, c)->textAlignment() & Qt::AlignHorizontal_Mask,
                  c == 0 ? Qt::AlignLeft : Qt::AlignHCenter);
    }
    EXPECT_EQ(headers, (QStringList{"名称", "类型", "值", "单位"}));
    EXPECT_TRUE(d.List()->showGrid());
    EXPECT_EQ(d.List()->selectionBehavior(), QAbstractItemView::SelectRows);

    // The start state of the fields.
    struct LabelCase {
        CKafMetaDataPage::ControlId id;
        const char* text;
    } labels[] = {{CKafMetaDataPage::IDC_NAME_LABEL, "名称(N)："},
                  {CKafMetaDataPage::IDC_TYPE_LABEL, "类型(T)："},
                  {CKafMetaDataPage::IDC_VALUE_LABEL, "值(V)："},
                  {CKafMetaDataPage::IDC_UNITS_LABEL, "单位(U):"},
                  {CKafMetaDataPage::IDC_LIST_LABEL, "属性(P)："}};
    for (const LabelCase& c : labels)
        EXPECT_EQ(d.Control(c.id)->text().remove('&'), QString::fromUtf8(c.text)) << c.id;
    EXPECT_EQ(PageDriver::Text(d.AddModify()), kAdd);
    EXPECT_EQ(PageDriver::Text(d.Delete()), QStringLiteral("删除(R)"));
    EXPECT_FALSE(d.AddModify()->isEnabled());
    EXPECT_FALSE(d.Delete()->isEnabled());
    QStringList types;
    for (int i = 0; i < d.Type()->count(); ++i) types << d.Type()->itemText(i);
    EXPECT_EQ(types, (QStringList{kText, kInteger, kReal, kYesNo}));
    EXPECT_EQ(d.Type()->currentText(), kText);
    EXPECT_TRUE(PageDriver::Shown(d.Value()));
    EXPECT_FALSE(PageDriver::Shown(d.YesNo()));
    EXPECT_EQ(d.YesNo()->currentText(), "YES");
    EXPECT_EQ(d.YesNo()->count(), 2);
    EXPECT_TRUE(d.Name()->hasFocus());
}

// Add, modify and delete before one Apply; ModelCore reads the changes back, the part's own
// entry stays and nothing is written before Apply.
TEST_F(KafMetaDataPage, AddModifyDeleteThenApplyRewritesTheFile) {
    const auto before = FileBytes(path);
    ShownPage p(path);
    PageDriver& d = p.driver;
    d.Submit("Colour", kText, "Blue", "");
    d.ClickRow(1);
    ASSERT_EQ(d.Name()->text(), "Mass");
    d.TypeInto(d.Value(), "3.75");
    QTest::mouseClick(d.AddModify(), Qt::LeftButton);
    d.ClickRow(2);
    ASSERT_EQ(d.Name()->text(), "Checked");
    QTest::mouseClick(d.Delete(), Qt::LeftButton);
    EXPECT_TRUE(p.page.IsChanged());
    EXPECT_EQ(Rows(d.List()), (std::vector<QStringList>{{"Material", kText, "Steel", ""},
                                                        {"Mass", kReal, "3.75", "kg"},
                                                        {"Colour", kText, "Blue", ""}}));
    EXPECT_EQ(FileBytes(path), before);

    ASSERT_TRUE(p.page.Apply());
    EXPECT_FALSE(p.page.IsChanged());
    std::vector<Entry> entries, part;
    ASSERT_TRUE(ReadEntries(path, entries));
    EXPECT_EQ(entries, (std::vector<Entry>{{L"Material", MoxMetaDataText, L"Steel", L""},
                                           {L"Mass", MoxMetaDataReal, L"3.75", L"kg"},
                                           {L"Colour", MoxMetaDataText, L"Blue", L""}}));
    ASSERT_TRUE(ReadPartEntries(path, part));
    EXPECT_EQ(part, (std::vector<Entry>{{L"Supplier", MoxMetaDataText, L"ACME", L""}}));
}

// Apply changes only the metadata: the file holds exactly what ModelCore writes for the model
// with the edited entries, and an edit undone before Apply gives back the original bytes.
TEST_F(KafMetaDataPage, ApplyKeepsEveryOtherByte) {
    FixedSaveClock clock;
    ASSERT_TRUE(WriteModel(path, ThreeEntries()));
    const auto original = FileBytes(path);
    {
        ShownPage p(path);
        p.driver.Submit("Temporary", kInteger, "7", "");
        p.driver.ClickRow(3);
        QTest::mouseClick(p.driver.Delete(), Qt::LeftButton);
        ASSERT_TRUE(p.page.Apply());
    }
    EXPECT_EQ(FileBytes(path), original);
    {
        ShownPage p(path);
        p.driver.ClickRow(0);
        p.driver.TypeInto(p.driver.Units(), "-");
        QTest::mouseClick(p.driver.AddModify(), Qt::LeftButton);
        ASSERT_TRUE(p.page.Apply());
    }
    // The file records its own path, so the reference is written in its place.
    const auto edited = FileBytes(path);
    std::vector<Entry> expected = ThreeEntries();
    expected[0].units = L"-";
    ASSERT_TRUE(WriteModel(path, expected));
    EXPECT_EQ(edited, FileBytes(path));
}

TEST_F(KafMetaDataPage, TheNameDecidesBetweenAddAndModify) {
    ShownPage p(path);
    PageDriver& d = p.driver;
    struct Case {
        QString typed;
        bool enabled;
        QString button;
    } cases[] = {
        {"Mass", true, kModify},  // an existing title
        {"Massive", true, kAdd},  // a new one
        {"mass", true, kAdd},     // titles are compared exactly
        {"", false, QString()},   // no name, no button
        {"Checked", true, kModify},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        d.TypeInto(d.Name(), c.typed);
        EXPECT_EQ(d.AddModify()->isEnabled(), c.enabled);
        if (c.enabled) {
            EXPECT_EQ(PageDriver::Text(d.AddModify()), c.button);
        }
        EXPECT_FALSE(d.Delete()->isEnabled());
    }
    // Typing after a click takes the delete button away again.
    d.ClickRow(0);
    EXPECT_TRUE(d.Delete()->isEnabled());
    QTest::keyClick(d.Name(), Qt::Key_X);
    EXPECT_FALSE(d.Delete()->isEnabled());
}

TEST_F(KafMetaDataPage, AClickFillsTheFieldsFromItsRow) {
    ShownPage p(path);
    PageDriver& d = p.driver;
    d.ClickRow(2);  // "Checked", yes or no, "NO"
    EXPECT_EQ(d.Type()->currentText(), kYesNo);
    EXPECT_TRUE(PageDriver::Shown(d.YesNo()));
    EXPECT_FALSE(PageDriver::Shown(d.Value()));
    EXPECT_EQ(d.YesNo()->currentText(), "NO");
    EXPECT_EQ(PageDriver::Text(d.AddModify()), kModify);
    EXPECT_TRUE(d.Delete()->isEnabled());

    d.ClickRow(0);  // "Material", text
    EXPECT_EQ(d.Name()->text(), "Material");
    EXPECT_EQ(d.Type()->currentText(), kText);
    EXPECT_TRUE(PageDriver::Shown(d.Value()));
    EXPECT_FALSE(PageDriver::Shown(d.YesNo()));
    EXPECT_EQ(d.Value()->text(), "Steel");
    d.ClickRow(1);
    EXPECT_EQ(d.Units()->text(), "kg");
    EXPECT_EQ(d.Type()->currentText(), kReal);

    // Below the rows: the fields are cleared and both buttons go off.
    d.ClickBelowRows();
    EXPECT_TRUE(d.Name()->text().isEmpty());
    EXPECT_TRUE(d.Value()->text().isEmpty());
    EXPECT_TRUE(d.Units()->text().isEmpty());
    EXPECT_EQ(d.Type()->currentText(), kText);
    EXPECT_FALSE(d.AddModify()->isEnabled());
    EXPECT_FALSE(d.Delete()->isEnabled());

    // Moving through the rows by keyboard selects them without filling the fields.
    d.List()->setFocus();
    d.List()->setCurrentCell(0, 0);
    QTest::keyClick(d.List(), Qt::Key_Down);
    EXPECT_EQ(d.List()->currentRow(), 1);
    EXPECT_TRUE(d.Name()->text().isEmpty());
    EXPECT_FALSE(d.Delete()->isEnabled());
}

TEST_F(KafMetaDataPage, ChoosingYesOrNoSwapsTheValueControl) {
    ShownPage p(path);
    PageDriver& d = p.driver;
    d.ChooseType(kYesNo);
    EXPECT_TRUE(PageDriver::Shown(d.YesNo()));
    EXPECT_FALSE(PageDriver::Shown(d.Value()));
    d.ChooseType(kInteger);
    EXPECT_FALSE(PageDriver::Shown(d.YesNo()));
    EXPECT_TRUE(PageDriver::Shown(d.Value()));

    d.Submit("Approved", kYesNo, "NO", "");
    d.Submit("Mass", kYesNo, "YES", "");  // a modify may change the type
    std::vector<Entry> entries;
    ASSERT_TRUE(p.page.Apply());
    ASSERT_TRUE(ReadEntries(path, entries));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1], (Entry{L"Mass", MoxMetaDataBool, L"YES", L""}));
    EXPECT_EQ(entries[3], (Entry{L"Approved", MoxMetaDataBool, L"NO", L""}));
    // After a submit the fields start over.
    EXPECT_TRUE(d.Name()->text().isEmpty());
    EXPECT_EQ(d.Type()->currentText(), kText);
    EXPECT_TRUE(PageDriver::Shown(d.Value()));
    EXPECT_FALSE(d.AddModify()->isEnabled());
}

// Titles, values and units outside any code page, characters beyond the BMP included, are
// written and read back as typed, and a title typed again finds its entry instead of adding a
// second one.
TEST_F(KafMetaDataPage, TextsStayUnicodeEndToEnd) {
    const QString title = QString::fromUtf8("材料 🔩 Ünïcødé");
    const QString value = QString::fromUtf8("钢 𝔸𝔹 ßeta");
    {
        ShownPage p(path);
        p.driver.Submit(title, kText, value, QString::fromUtf8("千克"));
        ASSERT_TRUE(p.page.Apply());
    }
    std::vector<Entry> entries;
    ASSERT_TRUE(ReadEntries(path, entries));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3],
              (Entry{L"材料 \U0001F529 Ünïcødé", MoxMetaDataText, L"钢 \U0001D538\U0001D539 ßeta", L"千克"}));

    ShownPage p(path);
    EXPECT_EQ(Cell(p.driver.List(), 3, 0), title);
    EXPECT_EQ(Cell(p.driver.List(), 3, 2), value);
    p.driver.TypeInto(p.driver.Name(), title);
    EXPECT_EQ(PageDriver::Text(p.driver.AddModify()), kModify);
    p.driver.Submit(title, kText, QString::fromUtf8("铜"), QString());
    ASSERT_TRUE(p.page.Apply());
    ASSERT_TRUE(ReadEntries(path, entries));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3].value, L"铜");
}

// Values are checked against their type before anything changes; numbers are kept without the
// blanks around them.
TEST_F(KafMetaDataPage, ValuesMustSuitTheirType) {
    ShownPage p(path);
    PromptRecorder prompts;
    struct Case {
        QString type;
        QString typed;
        const wchar_t* stored;  // null: refused
    } cases[] = {
        {kInteger, "abc", nullptr}, {kInteger, "2.5", nullptr}, {kInteger, "", nullptr},
        {kReal, "2,5", nullptr},    {kReal, "1e999", nullptr},  {kReal, "nan", nullptr},
        {kInteger, " 42 ", L"42"},  {kInteger, "-7", L"-7"},    {kReal, "-1e3", L"-1e3"},
        {kReal, "+0.5", L"+0.5"},   {kText, "2,5", L"2,5"},
    };
    int added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE((c.type + " " + c.typed).toStdString());
        prompts.Clear();
        const QString title = QStringLiteral("Entry %1").arg(added);
        p.driver.Submit(title, c.type, c.typed, QString());
        ASSERT_EQ(p.driver.List()->rowCount(), 3 + added + (c.stored ? 1 : 0));
        if (!c.stored) {
            ASSERT_EQ(prompts.Messages().size(), 1u);
            EXPECT_EQ(prompts.Messages()[0],
                      KafString(c.type == kInteger ? KafText::NotInteger : KafText::NotReal));
            EXPECT_EQ(p.driver.Name()->text(), title);  // the fields stay for mending
            continue;
        }
        EXPECT_TRUE(prompts.Messages().empty());
        EXPECT_EQ(Cell(p.driver.List(), 3 + added, 2), QString::fromStdWString(c.stored));
        ++added;
    }
}

// Texts read from the file are never cut to what a user may type into a field.
TEST_F(KafMetaDataPage, LongTextsFromTheFileSurviveAModify) {
    const std::wstring longValue(1000, L'v');
    ASSERT_TRUE(WriteModel(path, {{L"Notes", MoxMetaDataText, longValue, L""}}));
    ShownPage p(path);
    p.driver.ClickRow(0);
    EXPECT_EQ(p.driver.Value()->text().size(), 1000);
    p.driver.TypeInto(p.driver.Units(), "mm");
    QTest::mouseClick(p.driver.AddModify(), Qt::LeftButton);
    ASSERT_TRUE(p.page.Apply());
    std::vector<Entry> entries;
    ASSERT_TRUE(ReadEntries(path, entries));
    EXPECT_EQ(entries, (std::vector<Entry>{{L"Notes", MoxMetaDataText, longValue, L"mm"}}));

    // What the user types stops at 260 characters.
    p.driver.TypeInto(p.driver.Name(), QString(300, 'n'));
    EXPECT_EQ(p.driver.Name()->text().size(), 260);
}

// A modify takes the entry by the typed title and rewrites that entry's own row, whichever row
// was clicked before.
TEST_F(KafMetaDataPage, AModifyRewritesTheRowOfTheEntryItChanges) {
    ShownPage p(path);
    PageDriver& d = p.driver;
    d.ClickRow(0);
    d.TypeInto(d.Name(), "Mass");
    EXPECT_EQ(PageDriver::Text(d.AddModify()), kModify);
    d.ChooseType(kReal);
    d.TypeInto(d.Value(), "9");
    QTest::mouseClick(d.AddModify(), Qt::LeftButton);
    EXPECT_EQ(Rows(d.List()), (std::vector<QStringList>{{"Material", kText, "Steel", ""},
                                                        {"Mass", kReal, "9", ""},
                                                        {"Checked", kYesNo, "NO", ""}}));
}

// Files that cannot be edited show why, with an empty list or no editing, and are never written.
TEST_F(KafMetaDataPage, FilesThatCannotBeEditedSayWhy) {
    const auto good = FileBytes(path);
    ASSERT_TRUE(koltatest::WriteFile(dir.File("half.kaf"),
                                     koltatest::Bytes(good.begin(), good.begin() + good.size() / 2)));
    ASSERT_TRUE(koltatest::WriteFile(dir.File("noise.kaf"), koltatest::Bytes(300, 0xA5)));
    ASSERT_TRUE(koltatest::WriteFile(dir.File("empty.kaf"), {}));
    ASSERT_TRUE(WriteModel(dir.File("locked.kaf"), ThreeEntries(), L"opensesame"));
    ASSERT_TRUE(WriteModel(dir.File("readonly.kaf"), ThreeEntries()));
    ASSERT_EQ(::chmod(dir.File("readonly.kaf").c_str(), 0444), 0);
    fs::create_directory(dir.File("folder.kaf"));

    struct Case {
        const char* file;
        KafText problem;
        int rows;
    } cases[] = {
        {"missing.kaf", KafText::FileMissing, 0}, {"folder.kaf", KafText::FileMissing, 0},
        {"half.kaf", KafText::LoadFailed, 0},     {"noise.kaf", KafText::NotKaf, 0},
        {"empty.kaf", KafText::NotKaf, 0},        {"locked.kaf", KafText::NeedPassword, 0},
        {"readonly.kaf", KafText::ReadOnly, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = dir.File(c.file);
        const auto before = FileBytes(file);
        ShownPage p(file);
        EXPECT_FALSE(p.page.IsEditable());
        EXPECT_EQ(p.page.Problem(), KafString(c.problem));
        EXPECT_EQ(p.driver.List()->rowCount(), c.rows);
        EXPECT_FALSE(p.driver.Name()->isEnabled());
        p.driver.Submit("New", kText, "x", "");
        EXPECT_EQ(p.driver.List()->rowCount(), c.rows);
        EXPECT_FALSE(p.page.IsChanged());
        EXPECT_EQ(FileBytes(file), before);
    }
}

// A failed write says so, keeps the edits for another try and leaves the old file whole;
// a good one replaces the file by a rename, leaving nothing beside it.
TEST_F(KafMetaDataPage, ApplyReportsAFailedWriteAndReplacesByRename) {
    const auto before = FileBytes(path);
    PromptRecorder prompts;
    ShownPage p(path);
    p.driver.Submit("Colour", kText, "Blue", "");

    // The file's folder is moved away and a plain file stands in its place.
    const fs::path folder = dir.path();
    const fs::path moved = folder.string() + ".moved";
    fs::rename(folder, moved);
    ASSERT_TRUE(koltatest::WriteFile(folder.string(), {1}));
    EXPECT_FALSE(p.page.Apply());
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0], KafString(KafText::SaveFailed));
    EXPECT_TRUE(p.page.IsChanged());
    fs::remove(folder);
    fs::rename(moved, folder);
    EXPECT_EQ(FileBytes(path), before);

    // Made read-only meanwhile: refused with the reason, the file as it was.
    prompts.Clear();
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(p.page.Apply());
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0], KafString(KafText::ReadOnly));
    EXPECT_EQ(FileBytes(path), before);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    struct stat old {};
    ASSERT_EQ(::stat(path.c_str(), &old), 0);
    ASSERT_TRUE(p.page.Apply());
    struct stat now {};
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    EXPECT_NE(now.st_ino, old.st_ino);     // a new file renamed over the old one
    EXPECT_EQ(now.st_mode & 0777, 0640u);  // with the old one's mode
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"bracket.kaf"}));
    std::vector<Entry> entries;
    ASSERT_TRUE(ReadEntries(path, entries));
    EXPECT_EQ(entries.size(), 4u);
}
