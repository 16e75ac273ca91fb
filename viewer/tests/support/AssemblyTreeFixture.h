#pragma once

// A small assembly for the model-tree tests, written through the model library and opened in a
// scene document: the top "Top" holds the part "Red" twice (RedA, RedB), an unnamed part with an
// unnamed instance, and the sub-assembly "Sub" twice (SubA, SubB), which holds the part "Blue"
// once (BlueIn) and a body of its own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Mox_DocumentManager.h"
#include "Mox_ProtoType.h"
#include "OpenedScene.h"

namespace treefix {

struct Ids {
    std::uint32_t redA = 0, redB = 0, plain = 0, subA = 0, subB = 0, blueIn = 0;
};

// Writes the assembly; with many > 0 only "Top" holding that many instances of "Red".
bool WriteAssembly(const std::wstring& file, Ids& ids, const std::wstring& topName = L"Top", int many = 0);

// The pieces of a flat assembly: a document with its default top, `count` box parts ("Red",
// "Part2", ...), and `count` instances placed in turn over the parts on a grid of 100 columns
// below the top (false when a placement fails).
std::unique_ptr<Mox_DocumentManager> FlatTop(const std::wstring& topName);
std::vector<Mox_ProtoType*> AddParts(Mox_DocumentManager& doc, int count);
bool PlaceGrid(Mox_DocumentManager& doc, const std::vector<Mox_ProtoType*>& parts, int count);

// A top "Kinds" whose root node holds metadata nodes ("Mass" 2.5, "Note" without text, an
// unnamed one with 7) and a PMI node, and that places the part "Red" once (RedA).
bool WriteNodeKinds(const std::wstring& file);

// The file opened and built in a scene document below a separator.
using Scene = kafscene::OpenedScene;

std::string Hex(std::uint32_t id);

}  // namespace treefix
