#pragma once

#include "json/TElJsonArray.h"
#include "json/TElJsonObject.h"
#include "json/TElJsonValue.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zv::json {

// Items handed out in runs that never move: the children of objects and arrays, the texts of
// names and values. Blocks grow with the text, so a small reply takes little memory and a large
// one few allocations.
template <class T>
class RunStore {
public:
    // Room for count items; Keep then takes the first used of them.
    T* Reserve(std::size_t count) {
        if (static_cast<std::size_t>(end_ - next_) < count) Grow(count);
        return next_;
    }
    void Keep(std::size_t used) { next_ += used; }

    std::span<const T> Copy(std::span<const T> items) {
        T* run = Reserve(items.size());
        std::copy(items.begin(), items.end(), run);
        Keep(items.size());
        return {run, items.size()};
    }

private:
    static constexpr std::size_t max_block = std::size_t{1} << 20;

    void Grow(std::size_t count) {
        blockSize_ = std::min(blockSize_ * 2, max_block);
        const std::size_t size = std::max(count, blockSize_);
        blocks_.push_back(std::make_unique_for_overwrite<T[]>(size));
        next_ = blocks_.back().get();
        end_ = next_ + size;
    }

    std::vector<std::unique_ptr<T[]>> blocks_;
    T* next_ = nullptr;
    T* end_ = nullptr;
    std::size_t blockSize_ = 64;
};

// Nodes made in place, in blocks; they never move and live as long as the store.
template <class T>
class NodeStore {
public:
    NodeStore() = default;
    NodeStore(const NodeStore&) = delete;
    NodeStore& operator=(const NodeStore&) = delete;
    ~NodeStore() {
        for (const Block& block : blocks_) {
            std::destroy_n(block.nodes, block.used);
            std::allocator<T>().deallocate(block.nodes, block.size);
        }
    }

    template <class... Args>
    const T& New(Args&&... args) {
        if (blocks_.empty() || blocks_.back().used == blocks_.back().size) Grow();
        Block& block = blocks_.back();
        const T* node = std::construct_at(block.nodes + block.used, std::forward<Args>(args)...);
        ++block.used;
        return *node;
    }

private:
    struct Block {
        T* nodes = nullptr;
        std::size_t size = 0;
        std::size_t used = 0;
    };

    void Grow() {
        const std::size_t size = blocks_.empty() ? 32 : std::min<std::size_t>(blocks_.back().size * 2, 65536);
        blocks_.push_back(Block{std::allocator<T>().allocate(size), size, 0});
    }

    std::vector<Block> blocks_;
};

// Everything the tree of one parsed text is made of, freed together with it.
class JsonStorage {
public:
    // The UTF-8 text (valid: the parser has checked it) kept as UTF-16.
    QStringView KeepText(std::string_view utf8);
    // The same for a member's name: a reply repeats a few names in every object, each kept once.
    QStringView KeepName(std::string_view utf8);

    const TElJsonValue& NewValue(TElJsonValue::Kind kind, QStringView text) { return values_.New(kind, text); }
    // The elements and members are copied into the storage.
    const TElJsonArray& NewArray(std::span<const TElJsonEntity* const> elements) {
        return arrays_.New(elements_.Copy(elements));
    }
    const TElJsonObject& NewObject(std::span<const TElJsonObject::Member> members) {
        return objects_.New(members_.Copy(members));
    }

private:
    NodeStore<TElJsonValue> values_;
    NodeStore<TElJsonArray> arrays_;
    NodeStore<TElJsonObject> objects_;
    RunStore<const TElJsonEntity*> elements_;
    RunStore<TElJsonObject::Member> members_;
    RunStore<char16_t> texts_;
    // Short names kept so far, so many that a reply of ever new names cannot make them costly.
    static constexpr std::size_t shared_name_bytes = 64;
    static constexpr std::size_t shared_names = 1024;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, QStringView, NameHash, std::equal_to<>> names_;
    // Stateless, and a byte-order mark inside a string stays a character of it.
    QStringDecoder decoder_{QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

}  // namespace zv::json
