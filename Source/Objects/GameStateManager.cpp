/*
 * Keeps a set of named states and runs one at a time. SetState only records a request in next_.
 * Update compares next_ with current_ and either updates the current state or spends that frame on
 * the switch, so a request made during a state's Update takes effect on the next call. New states
 * arrive through the dispatcher callback, which passes them to AddState.
 */
#include "Objects/GameStateManager.h"

#include "Core/Any.h"
#include "Core/CoreEngine.h"
#include "Core/MessageDispatcher.h"
#include "Core/Message.h"
#include "Objects/GameState.h"

#include <memory>

GameStateManager* g_GameStateManager = nullptr;

namespace
{
GameStateManager::StopAllSoundsFn s_stopAllSounds = nullptr;
}

GameStateManager::GameStateManager()
    : states_(&HashString, &DeleteNodeValue<String, GameState*>)
{
    g_Engine->GetDispatcher().RegisterCallback(MessageId::NewState, &GameStateManager::Msg_NewState);
    g_GameStateManager = this;
}

GameStateManager::~GameStateManager()
{
    if (g_GameStateManager == this)
        g_GameStateManager = nullptr;
}

void GameStateManager::Uninitialize()
{
    if (!current_)
        return;
    busy_ = true;
    // current_ is the old state until the new one has finished Initialize, so teardown here
    // reaches whichever state was last fully entered.
    current_->Uninitialize();
    current_->Unload();
    busy_ = false;
}

void GameStateManager::Update(double dt)
{
    if (next_ == current_)
    {
        if (current_)
            current_->Update(dt);
        return;
    }
    // The target is fixed now; a request made by the code below waits for the next frame.
    GameState* target = next_;
    // Makes RestartState do nothing while state code runs below. SetState still works then: next_
    // moves away from target, and the following Update switches again.
    busy_ = true;
    if (current_)
    {
        current_->Uninitialize();
        current_->Unload();
    }
    if (s_stopAllSounds)
        s_stopAllSounds();
    target->Load();
    target->Initialize();
    previous_ = current_;
    current_ = target;
    busy_ = false;
}

void GameStateManager::AddState(GameState* state, const char* name)
{
    // The same state delivered twice (a second manager's callback on one dispatcher) stays.
    if (!state || FindState(name) == state)
        return;
    std::unique_ptr<GameState> owned(state);
    owned->SetName(name);
    // Insert returns 1 only when the name was new; otherwise owned keeps the pointer and deletes
    // the rejected state.
    if (states_.Insert(String(name), owned.get()) == 1)
        owned.release();
}

void GameStateManager::SetState(const char* name)
{
    if (GameState* state = FindState(name))
        next_ = state;
}

void GameStateManager::RestartState()
{
    if (!current_ || busy_)
        return;
    busy_ = true;
    current_->Uninitialize();
    current_->Initialize();
    busy_ = false;
}

const char* GameStateManager::GetCurrentState() const
{
    return current_ ? SafeCStr(current_->GetName()) : nullptr;
}

void GameStateManager::Msg_NewState(Containers::Any data)
{
    NewStateMsgData& message = Containers::any_cast<NewStateMsgData>(data);
    if (g_GameStateManager)
        g_GameStateManager->AddState(message.state, message.name);
    else
        delete message.state;
}

void GameStateManager::SetStopAllSounds(StopAllSoundsFn stopAll)
{
    s_stopAllSounds = stopAll;
}

GameState* GameStateManager::FindState(const char* name) const
{
    auto* node = states_.Find(TemporaryString(name));
    return node ? node->value : nullptr;
}
