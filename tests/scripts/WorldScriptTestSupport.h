// Shared pieces of the world script tests: a park host that journals every operation the script asks of it, keeps
// variables by id and number, answers cells of a small grid, and can carry out state changes at once.
#pragma once

#include "scripts/ObjectStates.h"
#include "scripts/WorldCommands.h"
#include "scripts/WorldScript.h"
#include "scripts/WorldScriptHost.h"
#include "tests/scripts/ScriptTestSupport.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace scripttest
{

// Stands in for the park behind a world script: each request is written as one text line to the
// journal, posts are kept with their delays, and variables are kept in a map by id and number.
class WorldHost : public WorldScriptHost
{
public:
    // The grid: kWidth x kHeight cells of 32 x 64 map units.
    static constexpr int32_t kWidth = 8;
    static constexpr int32_t kHeight = 8;

    // Every cell of the grid starts with flags 0 until SetCell changes it.
    WorldHost() : cells(kWidth * kHeight, 0u) {}

    bool IsPaused() const override { return false; }
    bool PostScriptMessage(const MessageRecord& record) override
    {
        // A delay of -1 marks a post made at once, so it can be told apart from one made by
        // PostScriptMessageDelayed.
        posts.push_back({record, -1.0f});
        Log("post " + std::to_string(record.dwType) + " " + std::to_string(record.dwData));
        // The park carries out its own state changes at once, inside the command that asked.
        if (deliver && script && record.dwReciever == kWorldID && record.dwType == MT_STATECHANGE)
        {
            script->PerformOnExit();
            script->ChangeStateTo(record.dwData);
        }
        else if (deliver && script && record.dwReciever == kWorldID)
            script->Message(record);
        return true;
    }
    bool PostScriptMessageDelayed(const MessageRecord& record, float delay) override
    {
        posts.push_back({record, delay});
        Log("delayed " + std::to_string(record.dwType) + " " + std::to_string(record.dwData));
        return true;
    }
    platform::Vec3 ScenePosition(const platform::Vec3& p) const override { return p; }

    ScriptValue GetScriptVariable(const ScriptOperand& operand) override
    {
        switch (operand.id)
        {
        // Text and number operands carry their own values; only other ids are looked up by id and
        // number.
        case SCRIPT_OPERAND_TEXT:
            return ScriptValue::Text(operand.text);
        case SCRIPT_OPERAND_NUMBER:
            return ScriptValue::Float(operand.real);
        case WV_Me:
            return ScriptValue::UInt(kWorldID);
        default:
        {
            auto found = vars.find({operand.id, operand.number});
            // An unset variable reads as unsigned 0 here, whereas Var answers false for the same
            // case.
            return found != vars.end() ? found->second : ScriptValue::UInt(0);
        }
        }
    }
    void SetScriptVariable(const ScriptOperand& operand, const ScriptValue& value) override
    {
        vars[{operand.id, operand.number}] = value;
    }
    void CallScriptFunction(uint32_t function) override { Log("function " + std::to_string(function)); }
    bool IsLoadingSavedGame() const override { return loading; }
    bool GetCellAt(float x, float y, int32_t* gx, int32_t* gy, uint32_t* flags) const override
    {
        ++cellQueries;
        // Cells are 32 units wide and 64 deep, so the grid spans 256 x 512 units, and a point on
        // the far edge is outside it. The outputs are left untouched when false is returned. For
        // example, (100, 130) gives cell (3, 2), whose flags are at index 2 * 8 + 3 = 19.
        if (x < 0.0f || y < 0.0f || x >= kWidth * 32.0f || y >= kHeight * 64.0f)
            return false;
        *gx = static_cast<int32_t>(x / 32.0f);
        *gy = static_cast<int32_t>(y / 64.0f);
        *flags = cells[static_cast<size_t>(*gy * kWidth + *gx)];
        return true;
    }
    void LayPath(int32_t x, int32_t y, uint32_t direction, int32_t count) override
    {
        Log("path " + Numbers({x, y, static_cast<int32_t>(direction), count}));
    }
    void SetQueueCell(int32_t x, int32_t y, uint32_t shape) override
    {
        Log("queue " + Numbers({x, y, static_cast<int32_t>(shape)}));
    }
    void RequestScenery(uint32_t kind, const char* name, int32_t x, int32_t y, uint8_t direction) override
    {
        // Kind 10 is journalled as litter, and every other kind as scenery.
        Log(std::string(kind == 10 ? "litter " : "scenery ") + name + " " + Numbers({x, y, direction}));
    }
    void RequestGuest(const char* name, float x, float y, uint32_t hours) override
    {
        guests.push_back({x, y, hours});
        Log(std::string("guest ") + name);
    }
    void RequestBuilding(const char* name, int32_t x, int32_t y, uint32_t rotation, float price, uint32_t age,
                         bool broken) override
    {
        char text[160];
        // A name that is too long is cut off so the whole line fits in the buffer; the price is
        // shown with two decimals and broken is shown as 1 or 0.
        std::snprintf(text, sizeof text, "building %s %d %d %u %.2f %u %d", name, x, y, rotation, price, age,
                      broken ? 1 : 0);
        Log(text);
    }
    void RequestStaff(uint32_t kind, const char* name) override { Log("staff " + std::to_string(kind) + " " + name); }
    void AdoptAnimal(uint32_t slot) override { Log("adopt " + std::to_string(slot)); }
    void MoveCamera(float x, float y) override
    {
        char text[80];
        std::snprintf(text, sizeof text, "camera %.1f %.1f", x, y);
        Log(text);
    }
    void ShowMenu(const char* dialog, const char* parameter) override
    {
        // A null parameter is journalled as "(none)".
        Log(std::string("menu ") + dialog + " " + (parameter ? parameter : "(none)"));
    }
    void EmitTicker(const char* key) override { Log(std::string("ticker ") + key); }

    void Log(const std::string& line) { journal.push_back(line); }
    static std::string Numbers(std::initializer_list<int32_t> values)
    {
        std::string text;
        for (int32_t v : values)
            text += (text.empty() ? "" : " ") + std::to_string(v);
        return text;
    }
    // Cells are laid out row by row, the same indexing GetCellAt reads from.
    void SetCell(int32_t x, int32_t y, uint32_t flags) { cells[static_cast<size_t>(y * kWidth + x)] = flags; }
    ScriptValue Var(uint32_t id, uint32_t number = 0) const
    {
        auto found = vars.find({id, number});
        return found != vars.end() ? found->second : ScriptValue::Bool(false);
    }

    struct Guest
    {
        float x;
        float y;
        uint32_t hours;
    };

    // While this is null, posts are only recorded.
    WorldScript* script = nullptr;
    bool deliver = false;
    bool loading = false;
    std::vector<uint32_t> cells;
    // It is mutable because the const GetCellAt counts each query here.
    mutable uint32_t cellQueries = 0;
    std::map<std::pair<uint32_t, uint32_t>, ScriptValue> vars;
    std::vector<Post> posts;
    std::vector<Guest> guests;
    std::vector<std::string> journal;
};

// Compiles exactly the text's bytes into a world script, as read from the named file when one is given.
inline void CompileWorld(WorldScript& script, const std::string& text, const char* fileName = nullptr)
{
    // At least one byte is allocated, so empty text still gets a buffer to pass; copying zero
    // bytes leaves it unread.
    std::unique_ptr<char[]> buffer(new char[text.size() ? text.size() : 1]);
    std::memcpy(buffer.get(), text.data(), text.size());
    script.Compile(buffer.get(), static_cast<uint32_t>(text.size()), fileName);
}

// A world script over the journalling host, with the reports made meanwhile.
class WorldScriptFixture : public ::testing::Test
{
protected:
    // The host's deliver flag still starts false, so each test turns delivery on itself.
    WorldScriptFixture() { world.script = &script; }

    size_t CountReports(const std::string& fragment) const
    {
        size_t n = 0;
        for (const auto& box : sink.boxes)
            n += box.text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }
    size_t ReportCount() const { return sink.boxes.size(); }
    void Compile(const std::string& text, const char* fileName = nullptr) { CompileWorld(script, text, fileName); }
    // Compiles a script whose startup State's OnEntry holds the commands, and starts it.
    void RunEntry(const std::string& commands)
    {
        // The commands sit on lines of their own between the state's opening line and its closing
        // line.
        Compile("State STATE_WORLD_STARTUP OnEntry\n" + commands + "\nEnd End\n");
        script.Start();
    }

    // The sink is declared first, so it is constructed before the host, manager and script and
    // destroyed after them. The manager takes the host's address, so the host must be declared
    // before it.
    testsupport::RecordingReportSink sink;
    WorldHost world;
    ScriptManager manager{&world};
    WorldScript script;
};

} // namespace scripttest
