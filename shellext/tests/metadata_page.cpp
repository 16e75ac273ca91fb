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

class MetaDataPage : public ::testing::Test {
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

TEST_F(MetaDataPage, ShowsTheEntriesOfTheFirstTopPrototypeInOrder) {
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
TEST_F(MetaDataPage, AddModifyDeleteThenApplyRewritesTheFile) {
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
TEST_F(MetaDataPage, ApplyKeepsEveryOtherByte) {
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
