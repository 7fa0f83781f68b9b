// ServerObject: serving the guests of its building, its start at the counter and its save record.
#include "park/ServerObject.h"

#include "engine/core/Logger.h"
#include "engine/core/SerialStream.h"
#include "park/BuildingObject.h"
#include "scripts/ObjectStates.h"
#include "world/CreationRequests.h"
#include "world/MessageHandler.h"
#include "world/ObjectKinds.h"
#include "world/Player.h"
#include "world/World.h"
#include "world/WorldMap.h"

#include <numbers>

// Works as the counter server of a shop. The creation request names the shop as its home. In
// STATE_NULL it moves itself on to STATE_STARTUP; there it places and turns itself, moves on to
// STATE_STAFF_WORKING and tells its home that it has been created. Serving is message-driven: a
// serve request sends the goods on to the guest after a delay and plays the SERVE animation, and a
// quality reply tells the home the guest was served. Each new day it pays its wage. Its save
// record puts the action state in front of the staff record.
ServerObject::ServerObject() : StaffObject(5) {}

void ServerObject::Create(const char* name)
{
    StaffObject::Create(name);
    // 0 means standing idle; 1 means serving. These are the only two values Load accepts.
    m_dwActionState = 0;
    SetVisible(true);
    PlayAnimation("STAND_NORMAL", false, 0, true, nullptr);
}

bool ServerObject::SetUpFromRequest(uint8_t kind, const void* request)
{
    // Any other kind, or a null request, leaves the home unset but still counts as a success.
    if (kind == OBJECT_SERVER && request)
        SetHome(static_cast<const ServerCreationRequest*>(request)->dwShop);
    return true;
}

bool ServerObject::IsStateSupported(uint32_t state)
{
    return state == STATE_NULL || state == STATE_STARTUP || state == STATE_STAFF_WORKING;
}

bool ServerObject::OnStateEntry(uint32_t state)
{
    switch (state)
    {
    case STATE_NULL:
        // A fresh server never stays in STATE_NULL: it posts its own move to start-up.
        PostMessage(SelfMessage(MT_STATECHANGE, 0, STATE_STARTUP));
        break;
    case STATE_STARTUP:
    {
        SetPositionVec(WorldMap::WorldToScene(m_WorldXYZ));
        const BaseObject* home = ObjectOf(m_HomeID);
        // The facing follows the home's direction in quarter turns, less one. A home with
        // direction 2 gives 2*90-90 = 90 degrees, which is pi/2 radians; with no home it gives -90
        // degrees.
        const float degrees = static_cast<float>((home ? home->GetDirection() : 0) * 90 - 90);
        SetOrientation(0.0f, degrees * std::numbers::pi_v<float> / 180.0f, 0.0f);
        PostMessage(SelfMessage(MT_STATECHANGE, 0, STATE_STAFF_WORKING));
        // The home hears of its server only after the server has placed itself and queued its
        // switch to working.
        MessageRecord created;
        created.dwSender = m_dwID;
        created.dwReciever = m_HomeID;
        created.dwType = MT_STAFF_CREATED;
        PostMessage(created);
        break;
    }
    default:
        break;
    }
    return true;
}

bool ServerObject::Update()
{
    // A failed human update is only reported; the server still reports success.
    if (!HumanObject::Update())
        GetLogger()->Report(0, "StaffObject::Update - error calling HumanObject::update - %s", m_Name);
    return true;
}

bool ServerObject::PostMessage(MessageRecord record)
{
    return BaseObject::PostMessage(record);
}

bool ServerObject::PostDelayedMessage(MessageRecord record, float delay)
{
    return BaseObject::PostDelayedMessage(record, delay);
}

void ServerObject::StopAnimation()
{
    // Whatever stopped, the server falls back to its looping stand.
    StaffObject::StopAnimation();
    PlayAnimation("STAND_NORMAL", false, 0, true, nullptr);
}

bool ServerObject::Message(const MessageRecord& record)
{
    switch (record.dwType)
    {
    case MT_SERVE_GUEST:
    {
        MessageRecord served;
        served.dwSender = m_dwID;
        // The guest's ID travels in dwData, so the served goods go to that guest and carry its ID,
        // flags and value onward.
        served.dwReciever = record.dwData;
        served.dwType = MT_SERVED_COMMOD;
        served.dwFlags = record.dwFlags;
        served.dwData = record.dwData;
        served.fData = record.fData;
        PostDelayedMessage(served, kServeDelay);
        m_dwActionState = 1;
        // The animation starts through a message to itself rather than directly.
        PostMessage(SelfMessage(MT_PLAYANIMATION, 0, 1));
        return true;
    }
    case MT_COMMOD_QUALITY:
    {
        MessageRecord done;
        done.dwSender = m_dwID;
        done.dwReciever = m_HomeID;
        done.dwType = MT_GUEST_SERVED;
        PostMessage(done);
        return true;
    }
    case MT_PLAYANIMATION:
        // Data 1 plays SERVE once and asks for MT_PLAYANIMATION again when it ends; any other data
        // returns to the looping stand.
        if (record.dwData == 1)
        {
            m_dwActionState = 1;
            SetAnimationEndMessage(MT_PLAYANIMATION);
            PlayAnimation("SERVE", false, 0, false, nullptr);
        }
        else
        {
            m_dwActionState = 0;
            PlayAnimation("STAND_NORMAL", false, 0, true, nullptr);
        }
        return true;
    case MT_NEW_DAY:
        // The day's wage is charged to the world's wages-cost-today total; without a world nothing
        // is paid.
        if (g_pWorld)
            g_pWorld->PayCost(static_cast<float>(m_Wage), &g_pWorld->m_fWagesCostToday);
        return true;
    default:
        return HumanObject::Message(record);
    }
}

void ServerObject::Dump(SerialStream& stream)
{
    // The action state is written ahead of the staff record, which is the order Load reads them
    // in.
    stream.BeginSave();
    stream.WriteUInt("m_dwActionState", m_dwActionState);
    StaffObject::Dump(stream);
}

bool ServerObject::Load(SerialStream& stream)
{
    stream.BeginLoad();
    uint32_t action = 0;
    stream.ReadUInt(&action);
    // A short stream, or an action state other than 0 or 1, fails the load before the staff record
    // is read.
    if (!stream.Good() || action > 1)
    {
        GetLogger()->Report(0, "ServerObject::Load - the saved record of %s is cut short or damaged", m_Name);
        return false;
    }
    if (!StaffObject::Load(stream))
        return false;
    // The state is taken only once the staff record has loaded, so a failed load does not change
    // it.
    m_dwActionState = action;
    return true;
}
