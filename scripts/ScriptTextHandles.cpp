// The table of texts that travel in messages by handle.
#include "scripts/ScriptTextHandles.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace
{

struct Table
{
    // Node-based maps keep every kept text where it is, so the views of the second map stay valid.
    std::unordered_map<uint32_t, std::string> texts;
    std::unordered_map<std::string_view, uint32_t> handles;
};

Table& Texts()
{
    static Table table;
    return table;
}

// The handle the text's letters give (FNV-1a over its bytes), never kNoScriptText.
uint32_t HandleOf(std::string_view text)
{
    uint32_t hash = 2166136261u;
    for (char c : text)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash == kNoScriptText ? 1u : hash;
}

} // namespace

uint32_t InternScriptText(const char* text)
{
    if (!text)
        return kNoScriptText;
    Table& table = Texts();
    const auto found = table.handles.find(std::string_view(text));
    if (found != table.handles.end())
        return found->second;
    if (table.texts.size() >= kMaxScriptTexts)
        return kNoScriptText;
    uint32_t handle = HandleOf(text);
    while (table.texts.count(handle) > 0)
        handle = handle + 1 == kNoScriptText ? 1u : handle + 1;
    const std::string& kept = table.texts.emplace(handle, text).first->second;
    table.handles.emplace(std::string_view(kept), handle);
    return handle;
}

const char* ScriptTextOf(uint32_t handle)
{
    const Table& table = Texts();
    const auto found = table.texts.find(handle);
    return found == table.texts.end() ? nullptr : found->second.c_str();
}

void ForgetScriptTexts()
{
    Table& table = Texts();
    table.handles.clear();
    table.texts.clear();
}
