// Loading a document: a KAF file and, breadth first, every KAF file its assemblies refer to.

#include <algorithm>
#include <cstdio>
#include <new>
#include <unordered_map>

#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Instance.h"
#include "Mox_ProtoType.h"
#include "Mox_Utility.h"

namespace {

// Marks the document as loading for the life of one read, so that the prototypes read
// per block are known should the block fail.
class LoadingScope {
public:
    LoadingScope(bool& flag, std::map<Mox_File*, std::vector<Mox_ProtoType*>>& read)
        : m_flag(flag), m_read(read) {
        m_flag = true;
    }
    ~LoadingScope() {
        m_flag = false;
        m_read.clear();
    }

private:
    bool& m_flag;
    std::map<Mox_File*, std::vector<Mox_ProtoType*>>& m_read;
};

using ChainHeights = std::unordered_map<const Mox_ProtoType*, std::uint32_t>;

// The longest chain of placements from start down, counted in prototypes; the chain of every
// prototype passed on the way is kept in heights for the next start. A prototype still on
// the walk counts 0, so that a ring adds nothing. A stack of its own: the assembly may be
// deeper than anything the call stack could follow.
std::uint32_t ChainBelow(const Mox_ProtoType* start, ChainHeights& heights) {
    const auto known = heights.find(start);
    if (known != heights.end()) return known->second;
    struct Frame {
        const Mox_ProtoType* proto;
        std::uint64_t next;
        std::uint32_t below;
    };
    std::vector<Frame> stack{{start, 0, 0}};
    heights[start] = 0;
    std::uint32_t height = 0;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.proto->GetChildInsNum()) {
            const Mox_Instance* child = frame.proto->GetChildIns(frame.next++);
            const Mox_ProtoType* placed = child ? child->GetProtoType() : nullptr;
            if (!placed) continue;
            const auto it = heights.find(placed);
            if (it != heights.end()) {
                frame.below = std::max(frame.below, it->second);
                continue;
            }
            heights[placed] = 0;
            stack.push_back({placed, 0, 0});
            continue;
        }
        height = frame.below + 1;
        heights[frame.proto] = height;
        stack.pop_back();
        if (!stack.empty()) stack.back().below = std::max(stack.back().below, height);
    }
    return height;
}

// The longest chain of placements from one of tops down to target, counted in prototypes
// with both ends; 0 when none reaches it. The walk never goes below target, so that filling
// an assembly costs nothing per instance already in it, and passes each prototype above it
// once, since prototypes are shared. A prototype still on the walk counts 0, as in
// ChainBelow.
std::uint32_t ChainAbove(const std::vector<const Mox_ProtoType*>& tops, const Mox_ProtoType* target) {
    // The longest chain from a prototype down to target; 0 where target is not below it.
    ChainHeights toTarget{{target, 1}};
    struct Frame {
        const Mox_ProtoType* proto;
        std::uint64_t next;
        std::uint32_t below;
    };
    std::vector<Frame> stack;
    std::uint32_t longest = 0;
    for (const Mox_ProtoType* top : tops) {
        if (!top) continue;
        if (toTarget.find(top) == toTarget.end()) {
            toTarget[top] = 0;
            stack.push_back({top, 0, 0});
        }
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next < frame.proto->GetChildInsNum()) {
                const Mox_Instance* child = frame.proto->GetChildIns(frame.next++);
                const Mox_ProtoType* placed = child ? child->GetProtoType() : nullptr;
                if (!placed) continue;
                const auto it = toTarget.find(placed);
                if (it != toTarget.end()) {
                    if (it->second) frame.below = std::max(frame.below, it->second);
                    continue;
                }
                toTarget[placed] = 0;
                stack.push_back({placed, 0, 0});
                continue;
            }
            const std::uint32_t chain = frame.below ? frame.below + 1 : 0;
            toTarget[frame.proto] = chain;
            stack.pop_back();
            if (!stack.empty() && chain) stack.back().below = std::max(stack.back().below, chain);
        }
        longest = std::max(longest, toTarget[top]);
    }
    return longest;
}

}  // namespace

std::uint32_t Mox_DocumentManager::AssemblyDepth(const Mox_ProtoType* proto) {
    if (!proto) return 0;
    ChainHeights heights;
    return ChainBelow(proto, heights);
}

std::uint64_t Mox_DocumentManager::PlacementPaths(const Mox_ProtoType* proto) {
    if (!proto) return 0;
    constexpr std::uint64_t kAll = ~std::uint64_t(0);
    const auto add = [](std::uint64_t a, std::uint64_t b) { return a > kAll - b ? kAll : a + b; };
    // Each prototype's count once, however often it is placed; one still on the walk counts no
    // paths below it, so that a ring adds only the instance that closes it.
    std::unordered_map<const Mox_ProtoType*, std::uint64_t> paths{{proto, 0}};
    struct Frame {
        const Mox_ProtoType* proto;
        std::uint64_t next;
        std::uint64_t below;
    };
    std::vector<Frame> stack{{proto, 0, 0}};
    std::uint64_t total = 0;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.proto->GetChildInsNum()) {
            const Mox_Instance* child = frame.proto->GetChildIns(frame.next);
            const Mox_ProtoType* placed = child ? child->GetProtoType() : nullptr;
            if (!placed) {
                ++frame.next;
                continue;
            }
            const auto it = paths.find(placed);
            if (it == paths.end()) {
                // Counted first; this child is taken again once it is.
                paths[placed] = 0;
                stack.push_back({placed, 0, 0});
                continue;
            }
            ++frame.next;
            frame.below = add(frame.below, add(1, it->second));
            continue;
        }
        total = frame.below;
        paths[frame.proto] = total;
        stack.pop_back();
    }
    return total;
}

std::uint32_t Mox_DocumentManager::DepthAfterPlacing(const Mox_ProtoType* target,
                                                     std::uint32_t placedDepth) const {
    if (!target) return placedDepth;
    std::vector<const Mox_ProtoType*> tops(m_tops.begin(), m_tops.end());
    if (m_defaultTop) tops.push_back(m_defaultTop);
    // A target no top reaches starts its chains itself.
    return std::max<std::uint32_t>(ChainAbove(tops, target), 1) + placedDepth;
}

MOX_STATUS Mox_DocumentManager::LoadDocument(const std::wstring& kafPath) {
    const MOX_STATUS r = LoadCADSubFile(kafPath, m_tops);
    m_loadPath = kafPath;
    return r;
}

MOX_STATUS Mox_DocumentManager::LoadDocumentOfSingleCADFile(const std::wstring& kafPath) {
    const MOX_STATUS r = LoadSingleCADFile(kafPath, m_tops);
    m_loadPath = kafPath;
    return r;
}

// Takes back what a block that failed to read has made: its prototypes are deleted without
// releasing the prototypes their children place, so that nothing already loaded goes.
void Mox_DocumentManager::DiscardBlock(Mox_File* file) {
    const auto it = m_readProtos.find(file);
    if (it != m_readProtos.end()) {
        for (Mox_ProtoType* proto : it->second) {
            for (std::uint64_t i = 0; i < proto->GetChildInsNum(); ++i) {
                if (Mox_Instance* child = proto->GetChildIns(i)) child->SetProtoID(0);
            }
        }
        for (Mox_ProtoType* proto : it->second) {
            m_loadedProtos.erase(std::remove(m_loadedProtos.begin(), m_loadedProtos.end(), proto),
                                 m_loadedProtos.end());
            if (file->DelTopProtoTypeFromFile(proto) != MOX_SUCCESS) delete proto;
        }
        m_readProtos.erase(it);
    }
    Mox_File::LetGo(file);  // prototypes of it that others place keep it
}

MOX_STATUS Mox_DocumentManager::ReadBlocksOf(const std::wstring& kafPath, bool oldFormat, bool queueChildren,
                                             std::set<Mox_File*>& roots, bool enterRoots) {
    LoadingScope loading(m_loading, m_readProtos);
    std::FILE* handle = nullptr;
    std::uint32_t counter = 1;
    std::vector<std::wstring> childPaths;
    Mox_File* first = nullptr;
    std::uint32_t blocks = 0;
    // The compressed blocks of the file share one budget of unpacked bytes.
    std::uint64_t unpackBudget = Mox_Utility::UnpackBudget();
    do {
        Mox_File* file = new (std::nothrow) Mox_File(this);
        if (!file) {
            if (handle) std::fclose(handle);
            return MOX_ERR_NO_MEMORY;
        }
        ++blocks;
        file->SetUnpackBudget(&unpackBudget);
        MOX_STATUS r;
        if (oldFormat) {
            file->SetOldVersion(true);
            r = file->OpenFile(kafPath, handle, counter, childPaths);
            if (r == MOX_SUCCESS && m_fileSaveType == MoxFileSaveOneFile && blocks > 1) {
                ConvertTitleToCADFileTitle(file, first);
                ConvertOptionToCADFileOption(file, first);
            }
        } else {
            r = file->OpenCADFile(kafPath, handle, childPaths);
        }
        file->SetUnpackBudget(nullptr);
        if (r != MOX_SUCCESS) {
            if (handle) std::fclose(handle);
            DiscardBlock(file);
            return r;
        }
        m_readProtos.erase(file);
        std::uint32_t cadID = 0;
        m_idManager->RegCADFilePath(file->GetCADFilePath(), cadID);
        file->RegisterID(0);
        m_files.push_back(file);
        for (const std::wstring& child : childPaths) {
            if (!queueChildren) continue;
            m_loadQueue.push_back(child);
            m_childPaths.emplace(child, file);
        }
        childPaths.clear();
        if (enterRoots) roots.insert(file);
        AddToKAFLoadList(kafPath, file);
        if (!first) first = file;
    } while (handle != nullptr);
    return MOX_SUCCESS;
}

// Cuts every child instance that would place a prototype inside itself, so that a damaged
// file can neither make the walks below recurse without end nor keep prototypes alive
// through a ring of references. True when something was cut.
bool Mox_DocumentManager::CutAssemblyCycles() {
    enum { kOpen = 1, kDone = 2 };
    std::map<Mox_ProtoType*, int> state;
    bool cut = false;
    struct Frame {
        Mox_ProtoType* proto;
        std::uint64_t next;
    };
    // Walks start at the block tops and at every prototype of this load: a ring that no top
    // reaches would otherwise keep itself alive.
    std::vector<Mox_ProtoType*> starts(m_loadedProtos.begin(), m_loadedProtos.end());
    for (Mox_File* file : m_files) {
        for (std::uint32_t t = 0; file && t < file->GetTopProtoTypeNum(); ++t)
            starts.push_back(file->GetTopProtoTypeByIndex(t));
    }
    for (Mox_ProtoType* start : starts) {
        if (!start || state[start] != 0) continue;
        std::vector<Frame> stack{{start, 0}};
        state[start] = kOpen;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next >= frame.proto->GetChildInsNum()) {
                state[frame.proto] = kDone;
                stack.pop_back();
                continue;
            }
            Mox_ProtoType* parent = frame.proto;
            Mox_Instance* child = parent->GetChildIns(frame.next++);
            Mox_ProtoType* placed = child ? child->GetProtoType() : nullptr;
            if (!placed) continue;
            int& seen = state[placed];
            if (seen == kOpen) {
                parent->RemoveChild(child);
                --stack.back().next;
                const auto ref = m_protoRefs.find(child->GetProtoID());
                if (ref != m_protoRefs.end() && ref->second > 0) --ref->second;
                child->SetProtoID(0);
                delete child;
                cut = true;
            } else if (seen == 0) {
                seen = kOpen;
                stack.push_back({placed, 0});
            }
        }
    }
    return cut;
}

// The longest chain of placements among the prototypes of this load and the block tops.
std::uint32_t Mox_DocumentManager::DeepestLoadedChain() const {
    ChainHeights heights;
    std::uint32_t deepest = 0;
    for (const Mox_ProtoType* proto : m_loadedProtos)
        if (proto) deepest = std::max(deepest, ChainBelow(proto, heights));
    for (const Mox_File* file : m_files) {
        for (std::uint32_t t = 0; file && t < file->GetTopProtoTypeNum(); ++t)
            if (const Mox_ProtoType* top = file->GetTopProtoTypeByIndex(t))
                deepest = std::max(deepest, ChainBelow(top, heights));
    }
    return deepest;
}

MOX_STATUS Mox_DocumentManager::FinishLoad(std::set<Mox_File*>& roots, std::vector<Mox_ProtoType*>& tops) {
    const bool cut = CutAssemblyCycles();
    // An assembly nested deeper than the limit gets no tops: the document keeps it only to
    // let it go.
    const bool tooDeep = DeepestLoadedChain() > kMaxAssemblyDepth;
    if (tooDeep) tops.clear();
    const MOX_STATUS r = tooDeep ? MOX_ERR_ASSEMBLY_TOO_DEEP : ComputeTopProtos(roots, tops);
    if (r == MOX_SUCCESS) {
        for (Mox_ProtoType* top : tops) top->AddRef();
    }
    // Counts add to what a prototype already holds: an earlier load of this document may
    // have placed it already, and setting the count would drop those holders.
    for (const auto& ref : m_protoRefs) {
        if (Mox_ProtoType* proto = GetProtoTypeByID(ref.first))
            proto->SetRef(static_cast<std::int32_t>(proto->GetRefCount()) + ref.second);
    }
    m_protoRefs.clear();
    // Also when no top was found: what this load read and nothing holds must go now.
    DropOrphans();
    if (r != MOX_SUCCESS) return r;
    return cut ? MOX_ERR_SELF_CONTAIN : MOX_SUCCESS;
}

// A prototype read in this load that is neither a top of its block nor placed by any
// instance can never be reached or released; it goes now, with what it places.
void Mox_DocumentManager::DropOrphans() {
    const std::vector<Mox_ProtoType*> loaded = std::move(m_loadedProtos);
    m_loadedProtos.clear();
    struct Orphan {
        std::uint32_t id;
        Mox_ProtoType* proto;
        bool registered;
    };
    std::vector<Orphan> orphans;
    for (Mox_ProtoType* proto : loaded) {
        if (proto->GetRefCount() != 0) continue;
        Mox_File* file = proto->GetFile();
        bool blockTop = false;
        for (std::uint32_t t = 0; file && t < file->GetTopProtoTypeNum(); ++t)
            blockTop = blockTop || file->GetTopProtoTypeByIndex(t) == proto;
        // A prototype whose ID another holds (or that has none) is reached by no instance.
        if (!blockTop) orphans.push_back({proto->GetID(), proto, GetProtoTypeByID(proto->GetID()) == proto});
    }
    for (const Orphan& orphan : orphans) {
        // Deleting one orphan may release the prototypes its children place; only a registered
        // prototype can be among them, so it is looked up again first.
        if (orphan.registered && GetProtoTypeByID(orphan.id) != orphan.proto) continue;
        if (orphan.proto->GetRefCount() == 0) delete orphan.proto;
    }
}

MOX_STATUS Mox_DocumentManager::LoadCADSubFile(const std::wstring& kafPath,
                                               std::vector<Mox_ProtoType*>& tops) {
    // The queue belongs to this load: whatever way it ends, nothing of it is left for the next.
    struct QueueReset {
        std::deque<std::wstring>& queue;
        ~QueueReset() { queue.clear(); }
    } reset{m_loadQueue};
    m_loadQueue.push_back(kafPath);
    std::set<Mox_File*> roots;
    bool rootFlag = true;
    while (!m_loadQueue.empty()) {
        const std::wstring path = m_loadQueue.front();
        if (Mox_File* loaded = InqTopFileFromKAFLoadList(path)) {
            if (rootFlag) roots.insert(loaded);
            m_loadQueue.pop_front();
            continue;
        }
        bool oldFormat = false;
        {
            Mox_File probe(this);
            const MOX_STATUS r = probe.PreOpenFile(path);
            if (r != MOX_SUCCESS) return r;
            oldFormat = Mox_Utility::IsOldVersion(probe.GetKAFVersion());
            const MOX_STATUS pw = CheckUserPassword(path, probe.GetPassword());
            if (pw != MOX_SUCCESS) return pw;
        }
        m_loadQueue.pop_front();
        const MOX_STATUS r = ReadBlocksOf(path, oldFormat, true, roots, rootFlag);
        if (r != MOX_SUCCESS) return r;
        rootFlag = false;
    }
    const MOX_STATUS r = FinishLoad(roots, tops);
    if (r != MOX_SUCCESS && r != MOX_ERR_SELF_CONTAIN) return r;
    m_userPasswords.clear();
    return r;
}

MOX_STATUS Mox_DocumentManager::LoadSingleCADFile(const std::wstring& kafPath,
                                                  std::vector<Mox_ProtoType*>& tops) {
    bool oldFormat = false;
    {
        Mox_File probe(this);
        const MOX_STATUS r = probe.PreOpenFile(kafPath);
        if (r != MOX_SUCCESS) return r;
        oldFormat = Mox_Utility::IsOldVersion(probe.GetKAFVersion());
        // A protected file is not opened without its password on this road either.
        const MOX_STATUS pw = CheckUserPassword(kafPath, probe.GetPassword());
        if (pw != MOX_SUCCESS) return pw;
    }
    std::set<Mox_File*> roots;
    const MOX_STATUS r = ReadBlocksOf(kafPath, oldFormat, false, roots, true);
    if (r != MOX_SUCCESS) return r;
    return FinishLoad(roots, tops);
}

MOX_STATUS Mox_DocumentManager::ComputeTopProtos(const std::set<Mox_File*>& files,
                                                 std::vector<Mox_ProtoType*>& tops) {
    tops.clear();
    std::set<std::uint32_t> candidates, referenced;
    std::set<Mox_ProtoType*> seen;
    for (Mox_File* file : files) {
        for (std::uint32_t i = 0; file && i < file->GetTopProtoTypeNum(); ++i) {
            Mox_ProtoType* top = file->GetTopProtoTypeByIndex(i);
            if (!top) continue;
            candidates.insert(top->GetID());
            if (referenced.count(top->GetID())) continue;
            const MOX_STATUS r = SearchBelow(top, referenced, seen);
            if (r != MOX_SUCCESS) return r;
        }
    }
    for (std::uint32_t id : referenced) candidates.erase(id);
    if (candidates.empty()) return MOX_FAILURE;
    for (std::uint32_t id : candidates) {
        if (Mox_ProtoType* proto = GetProtoTypeByID(id)) tops.push_back(proto);
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_DocumentManager::SearchChildInsProtoType(Mox_ProtoType* proto, std::set<std::uint32_t>& ids) {
    std::set<Mox_ProtoType*> seen;
    return SearchBelow(proto, ids, seen);
}

// A prototype placed several times is searched once: what lies below it does not change. An
// unbound child ends the search of its parent's children; a missing one fails the search.
MOX_STATUS Mox_DocumentManager::SearchBelow(Mox_ProtoType* proto, std::set<std::uint32_t>& ids,
                                            std::set<Mox_ProtoType*>& seen) {
    if (!proto || !seen.insert(proto).second) return MOX_SUCCESS;
    struct Frame {
        Mox_ProtoType* proto;
        std::uint64_t next;
    };
    std::vector<Frame> stack{{proto, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next >= frame.proto->GetChildInsNum()) {
            stack.pop_back();
            continue;
        }
        Mox_Instance* child = frame.proto->GetChildIns(frame.next++);
        if (!child) return MOX_FAILURE;
        ids.insert(child->GetProtoID());
        Mox_ProtoType* placed = child->GetProtoType();
        if (!placed) {
            stack.pop_back();
            continue;
        }
        if (seen.insert(placed).second) stack.push_back({placed, 0});
    }
    return MOX_SUCCESS;
}
