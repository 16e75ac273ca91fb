#pragma once

// User notes in XML files, one file per user-note group: the writer of one note, the reader of a
// file, and the export and import of whole groups. Numbers are written and read in the C locale.

#include <Inventor/SbMatrix.h>
#include <Inventor/SbVec2f.h>
#include <Inventor/SbVec3f.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "SceneStoreExport.h"

class Mox_ComText;
class Mox_CurveEntity;
class Mox_Envelope;
class Mox_Leader;
class Mox_PMI;
class Mox_ProtoType;
class Mox_Text;
class SoKAF_2dEntityKit;
class SoKAF_EntityDetail;
class SoKAF_EntityKit;
class SoKAF_FdtKit;
class SoKAF_MainDoc;
class SoKAF_NodeKit;
class TiXmlElement;
class UserNoteGroup;

// atof and atoi in the C locale: leading white space skipped, reading stops at the first
// character that does not fit, 0 without a number. atoi saturates at the int range.
SCENESTORE_API double kafAtof(const std::string& text);
SCENESTORE_API int kafAtoi(const std::string& text);
// Whether the whole text (white space around it aside) is one finite number.
SCENESTORE_API bool kafIsNumber(const std::string& text);
// printf "%.<digits>f" in the C locale.
SCENESTORE_API std::string kafFixed(double value, int digits);

// Writes the "TextNote" element of a user note into notes: its attributes, colour, anchor point,
// leaders, extension lines and plane from the model PMI, then the composite texts through the
// note's symbol kit (content). False for a PMI that is no user note.
SCENESTORE_API bool kafWriteUserNote(Mox_PMI* pmi, SoKAF_2dEntityKit* content, TiXmlElement* notes);

// The elements of the user-note format, one writer each, so that the model-based note writer and
// the kits' own writers write one format. Each appends its element, filled from the model object,
// as the last child of the element it is given and returns it.
namespace kafnotexml {
TiXmlElement* AddElement(TiXmlElement* parent, const char* name);  // empty
// "Leader" with "Type" and, with stubFlag, "IsStubDelta"; no children.
TiXmlElement* AddLeader(TiXmlElement* parent, const Mox_Leader& leader, bool stubFlag);
TiXmlElement* AddTerminator(TiXmlElement* leaderElement, const Mox_Leader& leader);
// "Polyline" of a polyline curve; nothing (null) for another curve or none.
TiXmlElement* AddPolyline(TiXmlElement* parent, const Mox_CurveEntity* curve);
// The "Polyline" of the leader's first curve; null without one.
TiXmlElement* AddFirstCurve(TiXmlElement* leaderElement, const Mox_Leader& leader);
// "Text" with its "Value" only; AddText adds "TextStyle", "Location" and "Rotation" too.
TiXmlElement* AddTextElement(TiXmlElement* texts, const Mox_Text& text);
TiXmlElement* AddTextStyle(TiXmlElement* textElement, const Mox_Text& text);
TiXmlElement* AddTextLocation(TiXmlElement* textElement, const Mox_Text& text);
TiXmlElement* AddTextAxes(TiXmlElement* textElement, const Mox_Text& text);
TiXmlElement* AddText(TiXmlElement* texts, const Mox_Text& text);
TiXmlElement* AddOuterBox(TiXmlElement* compositeText, const Mox_ComText& comText);
TiXmlElement* AddEnvelope(TiXmlElement* compositeText, const Mox_Envelope& envelope);
}  // namespace kafnotexml

// The pinned point of a symbol kit (its fixed-point fields); nothing for another kit.
void kafSetSymbolFixedPoint(SoKAF_EntityKit* symbolKit, const SbVec2f& point);

// Reads the notes of one user-note file into new model PMI, node kits and a group.
class SCENESTORE_API ReadFromXML {
public:
    Mox_ProtoType* m_pProto = nullptr;
    SoKAF_MainDoc* m_pMainDoc = nullptr;
    std::vector<UserNoteGroup*>* m_pGroups = nullptr;

    ReadFromXML() = default;
    ReadFromXML(const ReadFromXML&) = default;
    ReadFromXML& operator=(const ReadFromXML&) = default;
    ~ReadFromXML() = default;

    // One note from a "TextNote" element, filed into the group; 1 when built, 0 when the model
    // or scene refused it.
    int DeserializeNote(TiXmlElement* note, UserNoteGroup* group);
    // The ID of the next note: above every note of the groups and free in the prototype.
    int RegisterPMIID(std::vector<UserNoteGroup*>* groups);
    static void SplitString(const std::string& text, std::vector<std::string>& pieces);
    static void SetNoteDefaultValue(Mox_PMI* pmi);

    int DeserializePMIAttribute(Mox_PMI* pmi, TiXmlElement* note);
    int DeserializePMIColor(Mox_PMI* pmi, TiXmlElement* element);
    int DeserializeAnchorPnt(Mox_PMI* pmi, TiXmlElement* element);
    int DeserializeLeaders(Mox_PMI* pmi, TiXmlElement* element);
    int DeserializeLeader(std::vector<Mox_Leader*>& leaders, TiXmlElement* element);
    int DeserializeLeaderTerminator(Mox_Leader* leader, TiXmlElement* element);
    int DeserializePolyline(Mox_Leader* leader, TiXmlElement* element);
    int DeserializeCompositeTexts(Mox_PMI* pmi, TiXmlElement* element);
    int DeserializeCompositeText(Mox_PMI* pmi, TiXmlElement* element);
    int DeserializeText(std::vector<Mox_Text*>& texts, TiXmlElement* element);
    int DeserializeTextStyle(Mox_Text* text, TiXmlElement* element);
    int DeserializeTextLocation(Mox_Text* text, TiXmlElement* element);
    int DeserializeTextRotation(Mox_Text* text, TiXmlElement* element);
    int DeserializeComTextOutBox(Mox_ComText* comText, TiXmlElement* element);
    int DeserializeComTextEnvelope(Mox_ComText* comText, TiXmlElement* element);
    int DeserializeNotesMatrix(Mox_PMI* pmi, TiXmlElement* element);
    int DeserializeAttributes(Mox_PMI* pmi, TiXmlElement* element);

    // Keeps the note IDs of the groups from the first note of one import to the end of the
    // scope, so that each note's ID costs the same however many were read before it.
    class ImportScope {
    public:
        explicit ImportScope(ReadFromXML& reader) : m_reader(reader) {
            m_reader.m_ids = NoteIds();
            m_reader.m_ids.active = true;
        }
        ~ImportScope() { m_reader.m_ids = NoteIds(); }
        ImportScope(const ImportScope&) = delete;
        ImportScope& operator=(const ImportScope&) = delete;

    private:
        ReadFromXML& m_reader;
    };

private:
    // The IDs held by the groups and the largest of them; every ID from 1 below wrapFrom is
    // taken. Filled by the first note of an import.
    struct NoteIds {
        bool active = false;
        bool filled = false;
        std::set<long long> taken;
        long long largest = 0;
        long long wrapFrom = 1;
    };
    NoteIds m_ids;
};

// What an import made of a file.
enum class UserNoteImport { Read, AlreadyImported, Unreadable, NotANoteFile, Refused };

// Reads one file into a new group appended to the reader's list. A file a group came from is
// not read again. The group joins the list only when the whole file was read; on any failure
// nothing stays behind (no group, no notes). error gets a line for the user.
SCENESTORE_API UserNoteImport kafImportUserNoteFile(ReadFromXML& reader, const std::string& path,
                                                    std::string* error = nullptr);
// The same from text in memory (path names the group's file); the text needs no terminating
// zero. A text cut inside a character reads as if the cut bytes were U+FFFD.
SCENESTORE_API UserNoteImport kafImportUserNoteText(ReadFromXML& reader, std::string_view text,
                                                    const std::string& path, std::string* error = nullptr);

// The user written into the "Users" element.
struct UserNoteAuthor {
    std::string name, department, role;
};

// The XML text of one group (declaration, header with the time given, model with its notes).
SCENESTORE_API std::string kafUserNoteGroupXml(SoKAF_MainDoc* doc, UserNoteGroup* group,
                                               const UserNoteAuthor& author, const std::string& created);
// The file a group without one is saved to: beside the model file, its name with the next free
// number as extension (part.kaf -> part.1, part.2, ...). Empty when the model file's name has no
// extension, so that the model file is never written over.
SCENESTORE_API std::string kafNextUserNotePath(const std::string& modelPath);
// Writes every group to its file (each through a temporary file renamed over it). True when
// every file was written; failed gets the paths that were not.
SCENESTORE_API bool kafExportUserNoteGroups(SoKAF_MainDoc* doc, const std::vector<UserNoteGroup*>& groups,
                                            const UserNoteAuthor& author,
                                            std::vector<std::string>* failed = nullptr);
