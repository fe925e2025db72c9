#include "net/ContentDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <new>

using namespace Qt::StringLiterals;

namespace zv::net {
namespace {

// More would only serve to multiply the decoders' memory.
constexpr qsizetype kMaxCodings = 5;
// Bytes that a server sending raw deflate may add after the stream (a stray checksum).
constexpr qsizetype kRawDeflateSlack = 4;
// A deflate body that fails within this many bytes, before anything came out, is tried again as raw
// deflate; a zlib header fails in 2.
constexpr qsizetype kMaxReplay = 64 * 1024;
constexpr qsizetype kMaxFeed = 1024 * 1024;  // zlib counts in 32 bits
// Every gzip member begins with these two bytes (RFC 1952).
constexpr QByteArrayView kGzipMagic("\x1f\x8b", 2);

}  // namespace

// One zlib inflater: "gzip" takes a gzip stream of one or more members or a zlib stream, "deflate" a
// zlib stream or, as servers that leave out the zlib header send it, raw deflate.
class ContentDecoder::Stage {
public:
    enum class Kind { Gzip, Deflate };

    // MAX_WBITS + 32: a gzip or a zlib header, whichever comes.
    explicit Stage(Kind kind) : gzip_(kind == Kind::Gzip), replayable_(kind == Kind::Deflate) {
        Init(gzip_ ? MAX_WBITS + 32 : MAX_WBITS);
    }
    ~Stage() { inflateEnd(&z_); }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    Result Feed(QByteArrayView in, const Output& out, QString& error) {
        while (in.size() > kMaxFeed) {
            const Result result = FeedPiece(in.first(kMaxFeed), out, error);
            if (result != Result::Ok) return result;
            in = in.sliced(kMaxFeed);
        }
        return FeedPiece(in, out, error);
    }

    // Whether the stream (its last gzip member) reached its end, with nothing begun after it.
    bool Ended() const { return ended_ && nextMagic_.isEmpty(); }

private:
    void Init(int windowBits) {
        z_ = z_stream{};
        if (inflateInit2(&z_, windowBits) != Z_OK) throw std::bad_alloc();
    }

    // A loop, not a recursion, over the members that one piece may hold: there may be thousands.
    Result FeedPiece(const QByteArrayView piece, const Output& out, QString& error) {
        QByteArrayView in = piece;
        for (;;) {
            if (ended_) {
                if (in.isEmpty()) return Result::Ok;
                if (!gzip_) return AfterEnd(in, error);
                const Result next = BeginNextMember(in, out, error);
                if (next != Result::Ok || ended_) return next;
            }
            const Result result = Inflate(in, out, error);
            if (result == Result::Damaged && MayBeRawDeflate()) return RetryAsRawDeflate(piece, out, error);
            if (result != Result::Ok) return result;
            if (!ended_) return KeepForReplay(piece);
        }
    }

    // Inflates until the input is used up or the stream ends; `in` is left at what follows the end.
    Result Inflate(QByteArrayView& in, const Output& out, QString& error) {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z_.avail_in = static_cast<uInt>(in.size());
        for (;;) {
            z_.next_out = reinterpret_cast<Bytef*>(buffer_.data());
            z_.avail_out = static_cast<uInt>(buffer_.size());
            const int code = inflate(&z_, Z_NO_FLUSH);
            const auto produced = static_cast<qsizetype>(buffer_.size() - z_.avail_out);
            if (produced > 0) {
                anyOutput_ = true;
                replay_.clear();
                if (!out(QByteArrayView(buffer_.data(), produced))) return Result::Stopped;
            }
            if (code == Z_STREAM_END) {
                ended_ = true;
                in = in.sliced(in.size() - static_cast<qsizetype>(z_.avail_in));
                return Result::Ok;
            }
            if (code == Z_MEM_ERROR) throw std::bad_alloc();
            if (code == Z_BUF_ERROR) return Result::Ok;  // all input taken, nothing more to give out
            if (code != Z_OK) {
                error = u"the compressed body is damaged, "_s +
                        (z_.msg ? QString::fromLatin1(z_.msg) : u"zlib error %1"_s.arg(code));
                return Result::Damaged;
            }
            if (z_.avail_in == 0 && z_.avail_out > 0) return Result::Ok;
        }
    }

    // After a gzip member only another member may follow; its first byte may end a piece.
    Result BeginNextMember(QByteArrayView& in, const Output& out, QString& error) {
        const QByteArrayView start = in.first(std::min(kGzipMagic.size() - nextMagic_.size(), in.size()));
        const QByteArray magic = nextMagic_ + start.toByteArray();
        if (!kGzipMagic.startsWith(magic)) return GoesOnAfterEnd(error);
        in = in.sliced(start.size());
        if (magic.size() < kGzipMagic.size()) {
            nextMagic_ = magic;
            return Result::Ok;
        }
        nextMagic_.clear();
        if (inflateReset(&z_) != Z_OK) throw std::bad_alloc();
        ended_ = false;
        QByteArrayView header = magic;
        return Inflate(header, out, error);
    }

    // While nothing has come out, the pieces fed are kept, up to kMaxReplay bytes, for a retry.
    Result KeepForReplay(QByteArrayView piece) {
        if (!replayable_ || anyOutput_) return Result::Ok;
        if (replay_.size() + piece.size() > kMaxReplay) {
            replayable_ = false;  // a failure from here on lies beyond kMaxReplay bytes
            replay_.clear();
        } else {
            replay_.append(piece);
        }
        return Result::Ok;
    }

    bool MayBeRawDeflate() const { return replayable_ && !anyOutput_ && z_.total_in <= static_cast<uLong>(kMaxReplay); }

    // Starts again from the first byte, with the kept pieces and the whole of this one.
    Result RetryAsRawDeflate(QByteArrayView piece, const Output& out, QString& error) {
        inflateEnd(&z_);
        Init(-MAX_WBITS);
        raw_ = true;
        replayable_ = false;
        error.clear();
        const QByteArray replay = std::move(replay_) + piece.toByteArray();
        replay_.clear();
        return FeedPiece(replay, out, error);
    }

    Result AfterEnd(QByteArrayView rest, QString& error) {
        slack_ += rest.size();
        if (raw_ && slack_ <= kRawDeflateSlack) return Result::Ok;
        return GoesOnAfterEnd(error);
    }

    static Result GoesOnAfterEnd(QString& error) {
        error = u"the compressed body goes on after its end"_s;
        return Result::Damaged;
    }

    z_stream z_{};
    bool gzip_;        // a gzip stream, which may hold several members
    bool replayable_;  // a deflate stream that may still turn out to be raw deflate
    bool raw_ = false;
    bool ended_ = false;
    bool anyOutput_ = false;
    qsizetype slack_ = 0;
    QByteArray nextMagic_;  // the start of the next gzip member's header, while it is incomplete
    QByteArray replay_;
    std::array<char, 16 * 1024> buffer_{};
};

QList<QByteArray> ContentCodings(const QList<QByteArray>& headerValues) {
    QList<QByteArray> codings;
    for (const QByteArray& value : headerValues) {
        for (const QByteArray& coding : value.split(',')) {
            const QByteArray name = coding.trimmed().toLower();
            if (!name.isEmpty()) codings.append(name);
        }
    }
    return codings;
}

ContentDecoder::ContentDecoder(const QList<QByteArray>& codings) {
    QList<Stage::Kind> kinds;
    for (const QByteArray& coding : codings) {
        if (coding == "identity") continue;
        if (coding == "gzip" || coding == "x-gzip") {
            kinds.append(Stage::Kind::Gzip);
        } else if (coding == "deflate") {
            kinds.append(Stage::Kind::Deflate);
        } else {
            refusal_ = u"the content coding \"%1\" is not supported"_s.arg(QString::fromLatin1(coding));
            return;
        }
    }
    if (kinds.size() > kMaxCodings) {
        refusal_ = u"more than %1 content codings"_s.arg(kMaxCodings);
        return;
    }
    for (auto kind = kinds.crbegin(); kind != kinds.crend(); ++kind) stages_.push_back(std::make_unique<Stage>(*kind));
}

ContentDecoder::~ContentDecoder() = default;

ContentDecoder::Result ContentDecoder::Feed(QByteArrayView coded, const Output& out) {
    if (coded.isEmpty()) return Result::Ok;
    anyInput_ = true;
    return FeedStage(0, coded, out);
}

ContentDecoder::Result ContentDecoder::FeedStage(std::size_t index, QByteArrayView coded, const Output& out) {
    if (index == stages_.size()) return out(coded) ? Result::Ok : Result::Stopped;
    Result next = Result::Ok;
    const Result own = stages_[index]->Feed(
        coded,
        [&](QByteArrayView piece) {
            next = FeedStage(index + 1, piece, out);
            return next == Result::Ok;
        },
        error_);
    return next != Result::Ok ? next : own;
}

bool ContentDecoder::Complete() const {
    return !anyInput_ || std::all_of(stages_.begin(), stages_.end(), [](const auto& stage) { return stage->Ended(); });
}

}  // namespace zv::net
