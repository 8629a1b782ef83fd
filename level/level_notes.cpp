#include "level/level_notes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "level/parser.h"

namespace cw {

namespace {

// Ends a line for the notes: LF, CR (a CR LF pair is one break), vertical tab, or a NUL in the text.
bool endsNoteLine(char c) {
    return c == '\0' || isLineBreak(c);
}

bool isBlankChar(char c) {
    return c == ' ' || c == '\t' || c == '\f';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlankChar(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlankChar(s.back())) s.remove_suffix(1);
    return s;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(s[i]) != prefix[i]) return false;
    return true;
}

bool equalsNoCase(std::string_view s, std::string_view word) {
    return s.size() == word.size() && startsWithNoCase(s, word);
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Characters of a move text: the eight letters, run-length counts and groups, and blanks.
bool isMoveTextChar(char c) {
    return (c != '\0' && std::strchr("udlrUDLR()", c) != nullptr) || (c >= '0' && c <= '9') || isBlankChar(c);
}

bool isMovesLine(std::string_view t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), isMoveTextChar);
}

bool hasMoveLetter(std::string_view t) {
    return t.find_first_of("udlrUDLR") != std::string_view::npos;
}

// A key's name: a letter, then letters, blanks, hyphens or underscores ("Title", "Date Created").
bool isKeyName(std::string_view name) {
    if (name.empty() || name.size() > 32 || !isLetter(name.front())) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return isLetter(c) || c == ' ' || c == '-' || c == '_'; });
}

enum class LineKind { Blank, Comment, SolutionHeader, Key, Label, Plain };

struct NoteLine {
    LineKind kind = LineKind::Blank;
    std::string_view text;  // trimmed
    std::string_view name;  // a key's name
    std::string_view value; // a key's value, a label's text, a solution header's moves
};

// "Solution", "Solution:", "Solution (moves)" or "Solution: uurrDD"; not "Solutions" or "Solution Hill".
bool isSolutionHeader(std::string_view t, std::string_view& moves) {
    if (!startsWithNoCase(t, "solution")) return false;
    const std::string_view rest = trim(t.substr(8));
    if (!rest.empty() && rest.front() != ':' && rest.front() != '(') return false;
    const std::size_t colon = rest.find(':');
    moves = {};
    if (colon != std::string_view::npos) {
        const std::string_view inline_ = trim(rest.substr(colon + 1));
        if (isMovesLine(inline_) && hasMoveLetter(inline_)) moves = inline_;
    }
    return true;
}

NoteLine classify(std::string_view raw) {
    NoteLine line;
    line.text = trim(raw);
    const std::string_view t = line.text;
    if (t.empty()) return line;
    if (t.substr(0, 2) == "::") {
        line.kind = LineKind::Comment;
    } else if (isSolutionHeader(t, line.value)) {
        line.kind = LineKind::SolutionHeader;
    } else if (t.front() == ';') {
        line.kind = LineKind::Label;
        line.value = trim(t.substr(1));
    } else if (const std::size_t colon = t.find(':');
               colon != std::string_view::npos && isKeyName(trim(t.substr(0, colon)))) {
        line.kind = LineKind::Key;
        line.name = trim(t.substr(0, colon));
        line.value = trim(t.substr(colon + 1));
    } else {
        line.kind = LineKind::Plain;
    }
    return line;
}

// The lines of a text, comment lines left out: they are never shown and separate nothing.
std::vector<NoteLine> noteLines(std::string_view text) {
    std::vector<NoteLine> lines;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t e = p;
        while (e < text.size() && !endsNoteLine(text[e])) ++e;
        const NoteLine line = classify(text.substr(p, e - p));
        if (line.kind != LineKind::Comment) lines.push_back(line);
        if (e >= text.size()) break;
        p = e + ((text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

// A value as shown: control characters become blanks, blanks around it are dropped.
std::string shown(std::string_view value) {
    std::string s(value);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return std::string(trim(s));
}

// The value of the first key named `name` with a value, in lines [from, to).
std::string keyValue(const std::vector<NoteLine>& lines, std::size_t from, std::size_t to,
                     std::string_view name) {
    for (std::size_t i = from; i < to; ++i)
        if (lines[i].kind == LineKind::Key && equalsNoCase(lines[i].name, name) && !lines[i].value.empty())
            return shown(lines[i].value);
    return {};
}

// The text of the first `;` line with a text, in lines [from, to).
std::string labelText(const std::vector<NoteLine>& lines, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (lines[i].kind == LineKind::Label && !lines[i].value.empty()) return shown(lines[i].value);
    return {};
}

// The title line: the last non-blank line above the board, with a blank line or the text's start
// above it. A key, a `;` line or a solution header is no title line.
std::string titleLine(const std::vector<NoteLine>& before, StretchStart start) {
    std::size_t i = before.size();
    while (i > 0 && before[i - 1].kind == LineKind::Blank) --i;
    if (i == 0) return {};
    const std::size_t at = i - 1;
    if (before[at].kind != LineKind::Plain) return {};
    const bool blankAbove =
        at == 0 ? start == StretchStart::TextStart : before[at - 1].kind == LineKind::Blank;
    return blankAbove ? shown(before[at].text) : std::string();
}

// The first solution block: the header line, then its lines of moves up to a blank or other line.
void readSolution(const std::vector<NoteLine>& after, LevelNotes& notes) {
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i].kind != LineKind::SolutionHeader) continue;
        notes.hasSolution = true;
        notes.solution = std::string(after[i].value);
        for (std::size_t j = i + 1; j < after.size() && isMovesLine(after[j].text); ++j)
            notes.solution += after[j].text;
        return;
    }
}

// The lines of a text read from a position on, chunk by chunk, up to a limit of bytes.
class LineStream {
  public:
    LineStream(const TextReader& read, std::int64_t from, long limit)
        : read_(read), base_(from), left_(limit) {}

    // The next line without its break, valid until the next call; false at the end.
    bool next(std::string_view& line) {
        for (;;) {
            std::size_t e = pos_;
            while (e < buf_.size() && !endsNoteLine(buf_[e])) ++e;
            const bool crAtEnd = e + 1 == buf_.size() && buf_[e] == '\r';
            if ((e >= buf_.size() || crAtEnd) && !ended_) {
                fill();
                continue;
            }
            if (e >= buf_.size() && pos_ >= buf_.size()) return false;
            line = std::string_view(buf_).substr(pos_, e - pos_);
            pos_ = e >= buf_.size()
                       ? e
                       : e + ((buf_[e] == '\r' && e + 1 < buf_.size() && buf_[e + 1] == '\n') ? 2 : 1);
            return true;
        }
    }
    // Whether the stream stopped at its limit rather than at the text's end.
    bool cut() const { return cut_; }
    // Text position of the next line.
    std::int64_t position() const { return base_ + static_cast<std::int64_t>(pos_); }

  private:
    void fill() {
        buf_.erase(0, pos_);
        base_ += static_cast<std::int64_t>(pos_);
        pos_ = 0;
        if (left_ <= 0) {
            ended_ = true;
            cut_ = true;
            return;
        }
        const long chunk = std::min(left_, 64L * 1024);
        const std::size_t had = buf_.size();
        buf_.resize(had + static_cast<std::size_t>(chunk));
        const long got = read_(base_ + static_cast<std::int64_t>(had), buf_.data() + had, chunk);
        buf_.resize(had + static_cast<std::size_t>(std::max(got, 0L)));
        if (got <= 0) ended_ = true;
        left_ -= std::max(got, 0L);
    }

    const TextReader& read_;
    std::int64_t base_; // text position of buf_[0]
    long left_;
    std::string buf_;
    std::size_t pos_ = 0;
    bool ended_ = false;
    bool cut_ = false;
};

// The stretch before a board at `boardStart`: back to the last map line above it, or as far as the
// reach goes.
StretchStart readBefore(const TextReader& read, std::int64_t boardStart, std::string& before) {
    const std::int64_t from = std::max<std::int64_t>(0, boardStart - NotesBeforeReach);
    before.assign(static_cast<std::size_t>(boardStart - from), '\0');
    const long got = before.empty() ? 0 : read(from, before.data(), static_cast<long>(before.size()));
    before.resize(static_cast<std::size_t>(std::max(got, 0L)));
    // Line starts, to find the last map line from the end.
    std::vector<std::size_t> starts;
    for (std::size_t p = 0; p < before.size();) {
        starts.push_back(p);
        std::size_t e = p;
        while (e < before.size() && !endsNoteLine(before[e])) ++e;
        if (e >= before.size()) break;
        p = e + ((before[e] == '\r' && e + 1 < before.size() && before[e + 1] == '\n') ? 2 : 1);
    }
    for (std::size_t k = starts.size(); k > 0; --k) {
        const std::size_t s = starts[k - 1];
        std::size_t e = s;
        while (e < before.size() && !endsNoteLine(before[e])) ++e;
        if (!isMapLine(before.data() + s, static_cast<int>(e - s))) continue;
        before.erase(0, k < starts.size() ? starts[k] : before.size());
        return StretchStart::AfterBoard;
    }
    if (from == 0) return StretchStart::TextStart;
    // The first line was cut by the reach: it is not read.
    before.erase(0, starts.size() > 1 ? starts[1] : before.size());
    return StretchStart::Cut;
}

} // namespace

LevelNotes readNotes(std::string_view before, StretchStart start, std::string_view after, StretchEnd end) {
    LevelNotes notes;
    const std::vector<NoteLine> b = noteLines(before);
    const std::vector<NoteLine> a = noteLines(after);
    // The lines right above the board, and those right below it, up to a blank line.
    std::size_t aboveFrom = b.size();
    while (aboveFrom > 0 && b[aboveFrom - 1].kind != LineKind::Blank) --aboveFrom;
    std::size_t belowTo = 0;
    while (belowTo < a.size() && a[belowTo].kind != LineKind::Blank) ++belowTo;
    // Lines between two boards with no blank line among them: keys there follow the upper board (they
    // are written after a board), `;` lines name the lower one (they are written above a board).
    const bool aboveFollowsBoard = aboveFrom == 0 && start == StretchStart::AfterBoard;
    const bool belowPrecedesBoard = belowTo == a.size() && end == StretchEnd::BeforeBoard;

    for (const std::string_view key : {std::string_view("title"), std::string_view("author")}) {
        std::string value = keyValue(a, 0, belowTo, key);
        if (value.empty() && !aboveFollowsBoard) value = keyValue(b, aboveFrom, b.size(), key);
        (key == "title" ? notes.title : notes.author) = value;
    }
    if (notes.title.empty()) notes.title = titleLine(b, start);
    if (notes.title.empty()) notes.title = labelText(b, aboveFrom, b.size());
    if (notes.title.empty() && !belowPrecedesBoard) notes.title = labelText(a, 0, belowTo);
    readSolution(a, notes);
    return notes;
}

LevelNotes readNotesAt(const TextReader& read, std::int64_t boardStart) {
    std::string before;
    const StretchStart start = readBefore(read, boardStart, before);

    LineStream lines(read, boardStart, NotesAfterReach);
    std::string board;
    std::string after;
    StretchEnd end = StretchEnd::TextEnd;
    bool inBoard = true;
    std::string_view line;
    while (lines.next(line)) {
        const bool map = isMapLine(line.data(), static_cast<int>(line.size()));
        if (inBoard && map) {
            board.append(line);
            board += '\n';
            continue;
        }
        if (map) {
            end = StretchEnd::BeforeBoard;
            break;
        }
        inBoard = false;
        after.append(line);
        after += '\n';
    }
    if (end == StretchEnd::TextEnd && lines.cut()) end = StretchEnd::Cut;
    LevelNotes notes = readNotes(before, start, after, end);
    notes.board = std::move(board);
    return notes;
}

std::int64_t firstMapLine(const TextReader& read) {
    LineStream lines(read, 0, NotesAfterReach);
    std::int64_t at = lines.position();
    std::string_view line;
    while (lines.next(line)) {
        if (isMapLine(line.data(), static_cast<int>(line.size()))) return at;
        at = lines.position();
    }
    return -1;
}

bool readsBackAsTitleLine(std::string_view title) {
    if (title.empty() || shown(title) != title) return false;
    if (isMapLine(title.data(), static_cast<int>(title.size()))) return false;
    return classify(title).kind == LineKind::Plain;
}

} // namespace cw
