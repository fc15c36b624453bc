// libFuzzer entry: arbitrary bytes as an XML file (settings, archetypes, UI screens), then a walk
// over every element with every value operation, the way the Serialize routines read them.

#include "Core/Log.h"
#include "Core/XMLReader.h"
#include "MemoryFile.h"

namespace
{
void ReadValues(XMLReader& reader)
{
    int i = 0;
    float f = 0;
    double d = 0;
    char c = 0;
    String text;
    String code;
    String attribute;
    reader.Serialize(i);
    reader.Serialize(f);
    reader.Serialize(d);
    reader.Serialize(c);
    reader.Serialize(text);
    reader.SerializePythonCode(code);
    reader.SerializeAttribute("Name", attribute);
}
} // namespace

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
    XMLReader reader(file.Path());
    // Depth-first over the whole tree without recursion: down, then along, then back up.
    unsigned depth = 0;
    for (unsigned steps = 0; steps < 100000; ++steps)
    {
        ReadValues(reader);
        if (reader.GoToChild(reader.GetTagName()))
            reader.GoToParent();
        if (reader.GoToFirstChild())
        {
            ++depth;
            continue;
        }
        while (!reader.GoToNextSibling())
        {
            if (depth == 0 || !reader.GoToParent())
                return 0;
            --depth;
        }
    }
    return 0;
}
