#pragma once

#include <functional>
#include <string>

#include "CModelSaver.h"

class CKoltaDoc;
class QWidget;

// The saver's view of the viewer's document: the scene comes from the document, the dialog is
// the Save As dialog; the document data's conversion flag, animations, path and preview are
// plugged in by the document through the hooks (each has a harmless default).
class CDocSaveHost : public IModelSaveHost {
public:
    explicit CDocSaveHost(CKoltaDoc& doc, QWidget* dialogParent = nullptr)
        : m_doc(doc), m_parent(dialogParent) {}

    std::function<NS_AnimEngine::CAnimEngineManager*()> animationManager;
    std::function<bool()> isConverted;
    std::function<void(bool)> setConverted;
    std::function<void(const std::wstring&)> savedAs;
    std::function<void(const std::wstring&)> exported;
    std::function<Mox_Preview*()> makePreview;

    SoKAF_MainDoc* GetSceneDocument() const override;
    NS_AnimEngine::CAnimEngineManager* GetAnimationManager() const override {
        return animationManager ? animationManager() : nullptr;
    }
    bool IsConverted() const override { return isConverted ? isConverted() : m_converted; }
    void SetConverted(bool converted) override {
        if (setConverted)
            setConverted(converted);
        else
            m_converted = converted;
    }
    void OnSavedAs(const std::wstring& path) override {
        if (savedAs) savedAs(path);
    }
    void OnExported(const std::wstring& path) override {
        if (exported) exported(path);
    }
    Mox_Preview* MakePreview() override { return makePreview ? makePreview() : nullptr; }
    bool AskSaveAs(const std::wstring& defaultName, const std::wstring& folder,
                   SaveAsChoice& choice) override;
    std::wstring GetDocumentPath() const override;

private:
    CKoltaDoc& m_doc;
    QWidget* m_parent;
    bool m_converted = false;
};
