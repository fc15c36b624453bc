// libFuzzer entry: arbitrary bytes as a binary (mesh) file, read with a sequence of value reads
// chosen by the input itself, checking that the position only moves forward within the file.

#include <cstdlib>

#include "Core/BinaryReader.h"
#include "Core/Log.h"
#include "MemoryFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogSink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile file(data, size);
    if (!file.Ok())
        return 0;
    BinaryReader reader(file.Path());
    uint32_t last = 0;
    for (size_t step = 0; step < size; ++step)
    {
        int i = 0;
        float f = 0;
        double d = 0;
        char c = 0;
        String text;
        switch (data[step] % 6)
        {
        case 0: reader.Serialize(i); break;
        case 1: reader.Serialize(f); break;
        case 2: reader.Serialize(d); break;
        case 3: reader.Serialize(c); break;
        case 4: reader.Serialize(text); break;
        default: reader.GoToChild("X"); reader.GoToParent(); break;
        }
        const uint32_t position = reader.GetPosition();
        if (position < last || position > size)
            std::abort();
        last = position;
    }
    return 0;
}
