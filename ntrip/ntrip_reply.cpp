/*
 * Reads the head of a caster's reply byte by byte, so it may arrive in pieces of any size. Push
 * gathers the bytes in head_ and, at a line feed, hands the line to EndStatusLine or EndHeaderLine
 * according to part_. These note the status, the chunking and what a success would mean; Finish
 * turns that into the final kind. Once part_ is Done, Push takes nothing more.
 */
#include "ntrip_reply.h"

#include <cctype>

namespace {

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The casts are needed because std::tolower is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i])))
            return false;
    return true;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view word)
{
    // Written as a sum so that a word longer than the text ends the loop at once; a difference of
    // unsigned sizes would wrap.
    for (size_t i = 0; i + word.size() <= text.size(); ++i)
        if (EqualsIgnoringCase(text.substr(i, word.size()), word))
            return true;
    return false;
}

// A byte that may begin a header line (or the blank line ending the head).
bool BeginsHeader(uint8_t b) { return std::isalnum(b) || b == '-' || b == '\r' || b == '\n'; }

} // namespace

size_t NtripReplyHead::Push(const uint8_t *bytes, size_t count)
{
    size_t i = 0;
    for (; i < count && part_ != Part::Done; ++i) {
        const uint8_t b = bytes[i];
        // The byte after the ICY line decides: an 'N' starts headers, while 0x02 is left untaken
        // and becomes the first body byte. Until it comes, the kind stays Incomplete.
        if (part_ == Part::AfterIcy) {
            if (!BeginsHeader(b)) {
                Finish(); // the data at once, without headers
                return i;
            }
            part_ = Part::Headers;
        }
        // A head of exactly 8192 bytes still fits; one byte more makes it malformed.
        if (size_ == Capacity) {
            kind_ = NtripReplyKind::Malformed;
            part_ = Part::Done;
            return i;
        }
        head_[size_++] = char(b);
        if (b != '\n')
            continue;
        // The line feed is left out and Trimmed drops the carriage return, so a line of blanks
        // counts as empty and ends the head too.
        const std::string_view line = Trimmed(std::string_view(head_ + lineStart_, size_ - 1 - lineStart_));
        lineStart_ = size_;
        if (part_ == Part::Status) {
            // Must be set before EndStatusLine, which reads StatusLine(). "ICY 200 OK" with CR and
            // LF makes size_ 12, and without the two it is 10.
            statusLength_ = size_ - 1 - (size_ >= 2 && head_[size_ - 2] == '\r');
            EndStatusLine();
        } else if (line.empty()) {
            Finish();
        } else {
            EndHeaderLine(line);
        }
    }
    return i;
}

void NtripReplyHead::EndStatusLine()
{
    const std::string_view line = Trimmed(StatusLine());
    // status_ stays 0 on this path, which Finish takes as success.
    if (line == "ICY 200 OK") {
        part_ = Part::AfterIcy;
        return;
    }
    part_ = Part::Headers;
    if (line == "SOURCETABLE 200 OK") {
        success_ = NtripReplyKind::Sourcetable;
        status_ = 200;
        return;
    }
    // Twelve characters are the least that hold version and status. "HTTP/1.1 404" has its digits
    // at 9 to 11, and status_ grows from 4 to 40 to 404.
    if (!(line.starts_with("HTTP/1.0 ") || line.starts_with("HTTP/1.1 ")) || line.size() < 12) {
        kind_ = NtripReplyKind::Malformed;
        part_ = Part::Done;
        return;
    }
    for (size_t i = 9; i < 12; ++i) {
        if (!std::isdigit(uint8_t(line[i]))) {
            kind_ = NtripReplyKind::Malformed;
            part_ = Part::Done;
            return;
        }
        status_ = status_ * 10 + (line[i] - '0');
    }
}

// Lines without a colon are passed over, not refused. success_ changes here, but Finish decides
// whether it counts: a 404 with a sourcetable content type stays NotFound.
void NtripReplyHead::EndHeaderLine(std::string_view line)
{
    const size_t colon = line.find(':');
    if (colon == line.npos)
        return;
    const std::string_view name = Trimmed(line.substr(0, colon)), value = line.substr(colon + 1);
    if (EqualsIgnoringCase(name, "Transfer-Encoding") && ContainsIgnoringCase(value, "chunked"))
        chunked_ = true;
    else if (EqualsIgnoringCase(name, "Content-Type") && ContainsIgnoringCase(value, "gnss/sourcetable"))
        success_ = NtripReplyKind::Sourcetable;
}

void NtripReplyHead::Finish()
{
    part_ = Part::Done;
    if (status_ == 0 || status_ == 200)
        kind_ = success_;
    else if (status_ == 401)
        kind_ = NtripReplyKind::Unauthorized;
    else if (status_ == 404)
        kind_ = NtripReplyKind::NotFound;
    else
        kind_ = NtripReplyKind::Other;
}
