// Message Send to 1, 10 and 100 receivers against a plain loop of virtual calls that each take a
// copied std::any: the floor of "every handler gets its own copy of the payload".
// Pairs: BM_Send_Ours/N against BM_Send_Std/N. Items are receivers reached, so the per-item
// time is the per-receiver cost.
#include "Core/MessageDispatcher.h"
#include "Core/MessageReciever.h"

#include <benchmark/benchmark.h>

#include <any>
#include <memory>
#include <vector>

namespace
{
class Counter
{
public:
    void Msg_Count(Containers::Any data) { total += Containers::any_cast<int>(data); }
    long total = 0;
};

void BM_Send_Ours(benchmark::State& state)
{
    const int receivers = static_cast<int>(state.range(0));
    MessageDispatcher dispatcher;
    std::vector<Counter> owners(receivers);
    for (Counter& owner : owners)
        dispatcher.RegisterReciever(MessageId::MouseUpdate, &owner,
                                    new MemberMessageReciever<Counter, &Counter::Msg_Count>(&owner));
    const Message message(MessageId::MouseUpdate, Containers::Any(1));
    dispatcher.Send(message); // warm: the walk's scratch list is allocated once
    for (auto _ : state)
        dispatcher.Send(message);
    benchmark::DoNotOptimize(owners.front().total);
    state.SetItemsProcessed(state.iterations() * receivers);
}

class StdReceiver
{
public:
    virtual ~StdReceiver() = default;
    virtual void Receive(std::any data) = 0;
};

class StdCounter : public StdReceiver
{
public:
    void Receive(std::any data) override { total += std::any_cast<int>(data); }
    long total = 0;
};

void BM_Send_Std(benchmark::State& state)
{
    const int receivers = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<StdReceiver>> list;
    for (int i = 0; i < receivers; ++i)
        list.push_back(std::make_unique<StdCounter>());
    const std::any payload(1);
    for (auto _ : state)
    {
        for (const std::unique_ptr<StdReceiver>& receiver : list)
            receiver->Receive(payload);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(static_cast<StdCounter*>(list.front().get())->total);
    state.SetItemsProcessed(state.iterations() * receivers);
}
} // namespace

BENCHMARK(BM_Send_Ours)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Send_Std)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK_MAIN();
