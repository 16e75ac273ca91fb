#pragma once

#include <Inventor/elements/SoElement.h>

#include "SceneStoreExport.h"
#include "core/SoKAF_Macros.h"

class SoKAF_State;

// Carries the document's scene state through a traversal; the document root sets it.
class SCENESTORE_API SoKAF_StateElement : public SoElement {
    typedef SoElement inherited;
    KAF_ELEMENT_HEADER(SoKAF_StateElement);

public:
    // Registers the element and enables it in Coin's and the library's actions, which must be
    // registered already.
    static void initClass();

    void init(SoState* state) override;
    void push(SoState* state) override;
    SbBool matches(const SoElement* element) const override;
    SoElement* copyMatchInfo() const override;

    // Does nothing when the traversal state does not hold the element.
    static void set(SoState* state, SoKAF_State* kafState);
    // Null when the traversal state does not hold the element.
    static SoKAF_State* get(SoState* state);

protected:
    ~SoKAF_StateElement() override;

private:
    SoKAF_State* m_state = nullptr;
};
