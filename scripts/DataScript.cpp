// The data-script grammar's building blocks: quote pass, token walk, prefixes and value conventions.
#include "scripts/DataScript.h"

#include "engine/core/Logger.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cfloat>
#include <limits>

namespace datascript
{

// The quote pass makes one forward walk in which each quote flips whether the walk is inside a
// token. A closing quote becomes its token's NUL, an opening quote stays as the marker NextToken
// looks for, and every byte outside is zeroed. Example: a"xy"b becomes NUL, '"', 'x', 'y', NUL,
// NUL.
QuotedText::QuotedText(char* buffer, uint32_t size) : m_pBuffer(buffer), m_uEnd(size), m_bBalanced(true)
{
    bool inside = false;
    uint32_t opening = 0;
    for (uint32_t i = 0; i < size; ++i)
    {
        if (buffer[i] == '"')
        {
            if (inside)
                buffer[i] = 0;
            else
                opening = i;
            inside = !inside;
        }
        else if (!inside)
        {
            buffer[i] = 0;
        }
    }
    if (inside)
    {
        // The last token never closes: it is left out, so every token before it ends in its own NUL.
        m_bBalanced = false;
        m_uEnd = opening;
    }
}

uint32_t QuotedText::NextToken(uint32_t from) const
{
    // After the pass, the only quote bytes left are opening quotes. So the first quote at or after
    // `from` opens the next token, and its text begins one byte later.
    for (uint32_t i = from; i < m_uEnd; ++i)
    {
        if (m_pBuffer[i] == '"')
            return i + 1;
    }
    return kNone;
}

LineMap::LineMap(const char* text, uint32_t size) : m_Starts{0}
{
    for (uint32_t i = 0; text && i < size; ++i)
    {
        if (text[i] == '\n')
            m_Starts.push_back(i + 1);
    }
}

uint32_t LineMap::LineAt(uint32_t position) const
{
    return static_cast<uint32_t>(std::upper_bound(m_Starts.begin(), m_Starts.end(), position) - m_Starts.begin());
}

std::vector<uint32_t> LeaveOutUnpairedLines(char* buffer, uint32_t size)
{
    std::vector<uint32_t> leftOut;
    // An even total returns at once and leaves the buffer untouched, as does a null buffer.
    if (!buffer || std::count(buffer, buffer + size, '"') % 2 == 0)
        return leftOut;
    uint32_t line = 1;
    for (uint32_t start = 0; start < size;)
    {
        uint32_t end = start;
        while (end < size && buffer[end] != '\n')
            ++end;
        if (std::count(buffer + start, buffer + end, '"') % 2 != 0)
        {
            std::fill(buffer + start, buffer + end, ' ');
            leftOut.push_back(line);
        }
        // end + 1 steps over the newline. On a last line without one, end equals size and the loop
        // stops.
        start = end + 1;
        ++line;
    }
    return leftOut;
}

Prefix SplitPrefix(const char* token)
{
    size_t n = 0;
    // At each underscore, the text before it is checked against the two exempt prefixes. Example:
    // JETTY_A_B passes "JETTY" at 5 and stops at 7 with {7, true}, while ABC gives {3, false}.
    for (; token[n]; ++n)
    {
        if (token[n] != '_')
            continue;
        const std::string_view sofar(token, n);
        if (sofar != "JETTY" && sofar != "SECURITY")
            return {n, true};
    }
    return {n, false};
}

int32_t ToInteger(const char* value)
{
    return platform::ParseInt(value);
}

float ToReal(const char* value)
{
    const double number = platform::ParseFloat(value);
    // Outside the float range the conversion itself is undefined; the hardware would give an infinity.
    if (number > FLT_MAX)
        return std::numeric_limits<float>::infinity();
    if (number < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(number);
}

bool IsYes(const char* value)
{
    return std::strcmp(value, "Yes") == 0;
}

bool IsYesAnyCase(const char* value)
{
    return platform::StrICmp(value, "Yes") == 0;
}

void CopyText(char* field, size_t size, const FieldLine& line)
{
    // A length equal to size already leaves no room for the NUL. The report gives size - 1, the
    // characters kept.
    if (std::strlen(line.value) >= size)
        GetLogger()->Report(0, "%s - text too long for %s, cut to %zu characters - %s", line.where, line.field,
                            size - 1, line.value);
    platform::CopyString(field, size, line.value);
}

int32_t ChoiceOf(const char* const* words, size_t count, const char* value, bool anyCase)
{
    for (size_t i = 0; i < count; ++i)
    {
        // The search runs in table order, so with duplicate words the lower index wins.
        const int order = anyCase ? platform::StrICmp(words[i], value) : std::strcmp(words[i], value);
        if (order == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace datascript
