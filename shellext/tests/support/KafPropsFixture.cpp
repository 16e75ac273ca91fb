#include "KafPropsFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "KafPrompt.h"
#include "KafPropertyTexts.h"
#include "ModelDocFixtures.h"
#include "Mox_Body.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_MetaData.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "QtTestApp.h"

namespace kafprops {

namespace {

void AddEntries(Mox_ProtoType* proto, const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        auto* meta = new Mox_MetaData(proto);
        meta->SetTitle(e.title);
        meta->SetType(e.type);
        meta->SetValue(e.value);
        meta->SetUnits(e.units);
        proto->AddMetaData(meta);
    }
}

std::vector<Entry> EntriesOf(const Mox_ProtoType* proto) {
    std::vector<Entry> out;
    for (const Mox_MetaData* m : proto->GetAllMetaDatas())
        out.push_back({m->GetTitle(), m->GetType(), m->GetValue(), m->GetUnits()});
    return out;
}

bool FixedTime(std::tm& out) {
    out = std::tm{};
    out.tm_year = 126;
    out.tm_mon = 11;
    out.tm_mday = 28;
    out.tm_hour = 8;
    return true;
}

std::vector<QString>& Recorded() {
    static std::vector<QString> messages;
    return messages;
}

void Record(QWidget*, const QString& text) {
    Recorded().push_back(text);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << Mox_Platform::WStringToString(e.title) << " [" << e.type
               << "] = " << Mox_Platform::WStringToString(e.value) << " "
               << Mox_Platform::WStringToString(e.units);
}

std::vector<Entry> ThreeEntries() {
    return {{L"Material", MoxMetaDataText, L"Steel", L""},
            {L"Mass", MoxMetaDataReal, L"2.5", L"kg"},
            {L"Checked", MoxMetaDataBool, L"NO", L""}};
}

bool WriteModel(const std::string& path, const std::vector<Entry>& entries, const std::wstring& password) {
    Mox_DocumentManager doc;
    Mox_ProtoType* assembly = docfix::NewPrototype(doc, L"Bracket", MoxProtoAssembly, true);
    AddEntries(assembly, entries);

    Mox_ProtoType* part = docfix::NewPrototype(doc, L"Pin", MoxProtoPart, false);
    auto* body = new Mox_Body(part);
    body->RegisterID(0);
    body->ChangeName(L"Pin");
    part->AddBody(body);
    AddEntries(part, {{L"Supplier", MoxMetaDataText, L"ACME", L""}});
    auto* instance = new Mox_Instance(&doc);
    instance->RegisterID(0);
    instance->SetProtoID(part->GetID());
    instance->SetInsName(L"Pin-1");
    part->AddRef();
    MOX_MTX32 m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1;
    m.m[3] = 12;
    instance->SetPlacement(1, m);
    assembly->AddChild(1, instance);
    doc.SetDefaultTopProto(assembly);
    if (!password.empty() && doc.SetPassword(password) != MOX_SUCCESS) return false;
    const std::wstring wide = Mox_Platform::StringToWString(path);
    if (doc.SaveDocumentAs(wide, MoxFileSaveOneFile) != MOX_SUCCESS) return false;
    if (!password.empty()) return true;
    // A model read from a file saves a few prototype fields unlike a new one; a second round
    // gives the form every later save keeps.
    Mox_DocumentManager stored;
    return stored.LoadDocumentOfSingleCADFile(wide) == MOX_SUCCESS && stored.SaveDocument() == MOX_SUCCESS;
}

bool ReadEntries(const std::string& path, std::vector<Entry>& out) {
    Mox_DocumentManager doc;
    if (doc.LoadDocumentOfSingleCADFile(Mox_Platform::StringToWString(path)) != MOX_SUCCESS) return false;
    Mox_ProtoType* top = doc.GetTopProtoTypeByIndex(0);
    if (!top) return false;
    out = EntriesOf(top);
    return true;
}

bool ReadPartEntries(const std::string& path, std::vector<Entry>& out) {
    Mox_DocumentManager doc;
    if (doc.LoadDocumentOfSingleCADFile(Mox_Platform::StringToWString(path)) != MOX_SUCCESS) return false;
    Mox_ProtoType* top = doc.GetTopProtoTypeByIndex(0);
    Mox_Instance* child = top && top->GetChildInsNum() == 1 ? top->GetChildIns(0) : nullptr;
    if (!child || !child->GetProtoType()) return false;
    out = EntriesOf(child->GetProtoType());
    return true;
}

std::vector<unsigned char> FileBytes(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FixedSaveClock::FixedSaveClock() {
    Mox_Platform::SetClock(FixedTime);
}

FixedSaveClock::~FixedSaveClock() {
    Mox_Platform::SetClock(nullptr);
}

PromptRecorder::PromptRecorder() {
    Recorded().clear();
    SetKafPrompt(Record);
}

PromptRecorder::~PromptRecorder() {
    SetKafPrompt(nullptr);
    Recorded().clear();
}

const std::vector<QString>& PromptRecorder::Messages() const {
    return Recorded();
}

void PromptRecorder::Clear() {
    Recorded().clear();
}

QApplication& OffscreenApp() {
    QApplication& app = TestApp();
    SetKafTextLanguage(KafTextLanguage::Chinese);
    return app;
}

PageDriver::PageDriver(CKafMetaDataPage& page) : m_page(page) {}

template <typename T>
static T* Find(const CKafMetaDataPage& page, CKafMetaDataPage::ControlId id) {
    return page.findChild<T*>(CKafMetaDataPage::ControlName(id));
}

QLineEdit* PageDriver::Name() const {
    return Find<QLineEdit>(m_page, CKafMetaDataPage::IDC_NAME);
}
QComboBox* PageDriver::Type() const {
    return Find<QComboBox>(m_page, CKafMetaDataPage::IDC_TYPE);
}
QLineEdit* PageDriver::Value() const {
    return Find<QLineEdit>(m_page, CKafMetaDataPage::IDC_VALUE);
}
QComboBox* PageDriver::YesNo() const {
    return Find<QComboBox>(m_page, CKafMetaDataPage::IDC_YES_NO);
}
QLineEdit* PageDriver::Units() const {
    return Find<QLineEdit>(m_page, CKafMetaDataPage::IDC_UNITS);
}
QTableWidget* PageDriver::List() const {
    return Find<QTableWidget>(m_page, CKafMetaDataPage::IDC_LIST);
}
QPushButton* PageDriver::AddModify() const {
    return Find<QPushButton>(m_page, CKafMetaDataPage::IDC_ADD_MODIFY);
}
QPushButton* PageDriver::Delete() const {
    return Find<QPushButton>(m_page, CKafMetaDataPage::IDC_DELETE);
}
QLabel* PageDriver::Control(CKafMetaDataPage::ControlId id) const {
    return Find<QLabel>(m_page, id);
}

bool PageDriver::Shown(const QWidget* w) {
    return w && !w->isHidden();
}

QString PageDriver::Text(const QPushButton* button) {
    return button ? QString(button->text()).remove(QLatin1Char('&')) : QString();
}

void PageDriver::ClickRow(int row) {
    QTableWidget* list = List();
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

void PageDriver::ClickBelowRows() {
    QTableWidget* list = List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, list->viewport()->height() - 3));
}

// QTest types Latin-1 only; other texts arrive as an input method commits them.
void PageDriver::TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    bool latin1 = true;
    for (QChar c : text) latin1 = latin1 && c.unicode() < 0x100;
    if (latin1) {
        QTest::keyClicks(edit, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
}

void PageDriver::ChooseType(const QString& typeText) {
    QComboBox* type = Type();
    const int index = type->findText(typeText);
    type->setCurrentIndex(index);
    emit type->activated(index);
}

void PageDriver::ChooseYesNo(const QString& text) {
    YesNo()->setCurrentIndex(YesNo()->findText(text));
}

void PageDriver::Submit(const QString& name, const QString& typeText, const QString& value,
                        const QString& units) {
    TypeInto(Name(), name);
    ChooseType(typeText);
    if (typeText == QStringLiteral("是/否")) {
        ChooseYesNo(value);
    } else {
        TypeInto(Value(), value);
    }
    TypeInto(Units(), units);
    QTest::mouseClick(AddModify(), Qt::LeftButton);
}

}  // namespace kafprops

void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
