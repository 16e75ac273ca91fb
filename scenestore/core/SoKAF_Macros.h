#pragma once

// Class boilerplate for every node, node kit, element, detail and action of the scene library.
//
// Nodes and node kits register under their class name without the leading "So"
// ("KAF_MainDoc" for SoKAF_MainDoc), the names the scene and its callers look types up by.
// Coin's own SO_NODE_INIT_CLASS would register the full class name; Coin's SoType::fromName
// still finds such a type by its full name as well, since it retries without the "So".
// Elements, details and actions keep their full class names, as Coin's macros register them.

#include <Inventor/SbName.h>
#include <Inventor/SoType.h>
#include <Inventor/actions/SoSubAction.h>
#include <Inventor/details/SoSubDetail.h>
#include <Inventor/elements/SoSubElement.h>
#include <Inventor/nodekits/SoSubKit.h>
#include <Inventor/nodes/SoSubNode.h>

// The name a scene node or kit class registers under.
inline const char* kafSceneTypeName(const char* className) {
    return (className[0] == 'S' && className[1] == 'o' && className[2] != '\0') ? className + 2 : className;
}

// --- nodes ---
#define KAF_NODE_HEADER(_class_) SO_NODE_HEADER(_class_)
#define KAF_NODE_ABSTRACT_HEADER(_class_) SO_NODE_ABSTRACT_HEADER(_class_)
#define KAF_NODE_SOURCE(_class_) SO_NODE_SOURCE(_class_)
#define KAF_NODE_ABSTRACT_SOURCE(_class_) SO_NODE_ABSTRACT_SOURCE(_class_)
#define KAF_NODE_INIT_CLASS(_class_, _parentclass_)                                                       \
    do {                                                                                                  \
        PRIVATE_COMMON_INIT_CODE(_class_, kafSceneTypeName(SO__QUOTE(_class_)), &_class_::createInstance, \
                                 _parentclass_);                                                          \
    } while (0)
#define KAF_NODE_INIT_ABSTRACT_CLASS(_class_, _parentclass_)                                          \
    do {                                                                                              \
        PRIVATE_COMMON_INIT_CODE(_class_, kafSceneTypeName(SO__QUOTE(_class_)), NULL, _parentclass_); \
    } while (0)
#define KAF_NODE_CONSTRUCTOR(_class_) SO_NODE_CONSTRUCTOR(_class_)

// --- node kits ---
#define KAF_KIT_HEADER(_class_) SO_KIT_HEADER(_class_)
#define KAF_KIT_SOURCE(_class_) SO_KIT_SOURCE(_class_)
#define KAF_KIT_ABSTRACT_SOURCE(_class_) SO_KIT_ABSTRACT_SOURCE(_class_)
#define KAF_KIT_INIT_CLASS(_class_, _parentclass_)                              \
    do {                                                                        \
        KAF_NODE_INIT_CLASS(_class_, _parentclass_);                            \
        _class_::parentcatalogptr = _parentclass_::getClassNodekitCatalogPtr(); \
    } while (0)
#define KAF_KIT_CONSTRUCTOR(_class_) SO_KIT_CONSTRUCTOR(_class_)

// Catalog entries, field names and enum values go into their class's tables with its first
// instance only; every later instance just sets its fields up. Coin's own macros look each of
// them up by name again for every instance (and refuse them), once per part of every instance
// of a large assembly.
#define KAF_KIT_SET_UP_FIELD(_field_, _defaultval_) \
    do {                                            \
        this->_field_.setValue _defaultval_;        \
        this->_field_.setContainer(this);           \
    } while (0)
#define KAF_KIT_ADD_FIELD(_field_, _defaultval_)         \
    do {                                                 \
        if (SO_KIT_IS_FIRST_INSTANCE())                  \
            SO_KIT_ADD_FIELD(_field_, _defaultval_);     \
        else                                             \
            KAF_KIT_SET_UP_FIELD(_field_, _defaultval_); \
    } while (0)
// A part's catalog entry with the first instance, its field alone with every other one.
#define KAF_KIT_PART_ONCE(_part_, _entry_)        \
    do {                                          \
        if (SO_KIT_IS_FIRST_INSTANCE())           \
            _entry_;                              \
        else                                      \
            KAF_KIT_SET_UP_FIELD(_part_, (NULL)); \
    } while (0)
#define KAF_KIT_ADD_CATALOG_ENTRY(_part_, _partclass_, _isdefnull_, _parent_, _sibling_, _ispublic_) \
    KAF_KIT_PART_ONCE(                                                                               \
        _part_, SO_KIT_ADD_CATALOG_ENTRY(_part_, _partclass_, _isdefnull_, _parent_, _sibling_, _ispublic_))
#define KAF_KIT_ADD_CATALOG_ABSTRACT_ENTRY(_part_, _class_, _defaultclass_, _isdefnull_, _parent_,        \
                                           _sibling_, _ispublic_)                                         \
    KAF_KIT_PART_ONCE(                                                                                    \
        _part_, SO_KIT_ADD_CATALOG_ABSTRACT_ENTRY(_part_, _class_, _defaultclass_, _isdefnull_, _parent_, \
                                                  _sibling_, _ispublic_))
#define KAF_KIT_ADD_CATALOG_LIST_ENTRY(_part_, _containertype_, _isdefnull_, _parent_, _sibling_,           \
                                       _itemtype_, _ispublic_)                                              \
    KAF_KIT_PART_ONCE(_part_, SO_KIT_ADD_CATALOG_LIST_ENTRY(_part_, _containertype_, _isdefnull_, _parent_, \
                                                            _sibling_, _itemtype_, _ispublic_))
#define KAF_KIT_DEFINE_ENUM_VALUE(_enumname_, _enumval_)                                 \
    do {                                                                                 \
        if (SO_KIT_IS_FIRST_INSTANCE()) SO_KIT_DEFINE_ENUM_VALUE(_enumname_, _enumval_); \
    } while (0)

// --- elements, details, actions: full class names ---
#define KAF_ELEMENT_HEADER(_class_) SO_ELEMENT_HEADER(_class_)
#define KAF_ELEMENT_SOURCE(_class_) SO_ELEMENT_SOURCE(_class_)
#define KAF_ELEMENT_INIT_CLASS(_class_, _parentclass_) SO_ELEMENT_INIT_CLASS(_class_, _parentclass_)
#define KAF_DETAIL_HEADER(_class_) SO_DETAIL_HEADER(_class_)
#define KAF_DETAIL_SOURCE(_class_) SO_DETAIL_SOURCE(_class_)
#define KAF_DETAIL_INIT_CLASS(_class_, _parentclass_) SO_DETAIL_INIT_CLASS(_class_, _parentclass_)
#define KAF_ACTION_HEADER(_class_) SO_ACTION_HEADER(_class_)
#define KAF_ACTION_SOURCE(_class_) SO_ACTION_SOURCE(_class_)
#define KAF_ACTION_INIT_CLASS(_class_, _parentclass_) SO_ACTION_INIT_CLASS(_class_, _parentclass_)
#define KAF_ACTION_CONSTRUCTOR(_class_) SO_ACTION_CONSTRUCTOR(_class_)
