#pragma once

// Save As of the selection (25474, started from the model tree): the whole document when the
// top assembly is selected (with its animation file, "Animation" user data and resource
// folder, or as STL), one part or sub-assembly as a KAF file of its own, or several parts, each
// into its own KAF file in a chosen folder. The command runs its dialogs and the save in Run
// and ends itself.

#include <memory>
#include <string>

#include "CBaseCmdObj.h"
#include "Mox_Types.h"
#include "UtilityCmdsExport.h"

class CFileSaveAsCmdP;
class Mox_DocumentManager;

// What one save writes, filled by the chosen mode.
struct SaveAsRequest {
    Mox_DocumentManager* manager = nullptr;
    std::wstring path;  // the model path, or the folder of a several-parts save
    bool severalParts = false;
    bool wholeDocument = false;
    MoxFileSaveTypeEnum saveType = MoxFileSaveOneFile;
    MoxCompressTypeEnum compression = MoxCompressNone;
};

class UTILITYCMDS_API CFileSaveAsCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CFileSaveAsCmd)
public:
    CFileSaveAsCmd();
    ~CFileSaveAsCmd() override;
    void Init() override;
    int Run() override;
    void Finish() override;

    // The name proposed for a whole-document save: the loaded file's name without its ".kaf"
    // endings, every other dot as "_", no double quotes.
    static std::wstring DefaultDocumentName(const std::wstring& loadPath);
    // The compression of the box's position: 0 and 1 none, 2 LZ4, 3 7Z.
    static MoxCompressTypeEnum CompressionOf(int position);
    // The file name of a part saved among several: its name lower-cased and reduced to a safe
    // base name, with ".kaf".
    static std::wstring PartFileName(const std::wstring& name);

private:
    std::unique_ptr<CFileSaveAsCmdP> d;
    friend class CFileSaveAsCmdP;
};
