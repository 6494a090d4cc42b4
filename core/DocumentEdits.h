#pragma once
// Whether the user's changes to either half of the document could still be
// lost: a Read that replaces a half asks first while that half holds changes
// of the user's that are neither saved nor on the card, a Learn while it holds
// any not saved. The two facts are kept apart, as a Learn or another port
// takes the card's copy away from changes that a Write had put there.

#include <array>

namespace qzv {

enum class DocumentHalf { ChannelMap, Installer };

class DocumentEdits {
public:
    // The user changed the half (the map editor, an installer item, a copy or a template of theirs).
    void edited(DocumentHalf half) { halves_[index(half)] = {true, false}; }
    // A Write reached the card: it holds the half as it stands.
    void written(DocumentHalf half) { halves_[index(half)].onCard = true; }
    // The half was replaced by what the card holds: nothing of the user's is in it.
    void read(DocumentHalf half) { halves_[index(half)] = {false, true}; }
    // The half was emptied, or replaced by a file's: nothing of the user's is in it, nor on the card.
    void emptied(DocumentHalf half) { halves_[index(half)] = {}; }
    // The document was saved, or another was opened or begun.
    void saved()
    {
        for (Half& half : halves_)
            half.changed = false;
    }
    void opened() { halves_ = {}; }
    // The card took the television's map and installer menu, whichever window asked.
    void learned() { cardReplaced(); }
    // The port now leads to a card that may be another.
    void portChanged() { cardReplaced(); }

    bool changed(DocumentHalf half) const { return halves_[index(half)].changed; }
    bool onCard(DocumentHalf half) const { return halves_[index(half)].onCard; }
    // What a Read that replaces the half asks about; a Learn takes the card's
    // copy as well, and so asks about every change not saved.
    bool wouldBeLost(DocumentHalf half, bool learning = false) const
    {
        return changed(half) && (learning || !onCard(half));
    }

    friend bool operator==(const DocumentEdits&, const DocumentEdits&) = default;

private:
    struct Half {
        bool changed = false;   // by the user, since the document was last saved
        bool onCard = false;    // as the card was last given it, or gave it
        friend bool operator==(const Half&, const Half&) = default;
    };
    static constexpr int index(DocumentHalf half) { return half == DocumentHalf::ChannelMap ? 0 : 1; }
    void cardReplaced()
    {
        for (Half& half : halves_)
            half.onCard = false;
    }

    std::array<Half, 2> halves_{};
};

} // namespace qzv
