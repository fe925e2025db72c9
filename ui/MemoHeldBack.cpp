/*
 * Keeps a `HeldBackText`'s running size. Pieces add their length to a Text, `Hold` adds the Text's
 * size to the total that `Fits` checks, and `TakeAll` and `Clear` reset it.
 */
#include "ui/MemoHeldBack.h"

#include <utility>

namespace zv::ui::memo {

void HeldBackText::AddPiece(Text& text, QStringView piece) {
    text.pieces.emplace_back(piece.toString());
    text.size += piece.size();
}

void HeldBackText::Hold(Text text) {
    size_ += text.size;
    texts_.push_back(std::move(text));
}

std::vector<HeldBackText::Text> HeldBackText::TakeAll() {
    // A moved-from vector is valid but unspecified, so the clear() keeps texts_ empty afterwards.
    std::vector<Text> texts = std::move(texts_);
    texts_.clear();
    size_ = 0;
    return texts;
}

void HeldBackText::Clear() {
    texts_.clear();
    size_ = 0;
}

}  // namespace zv::ui::memo
