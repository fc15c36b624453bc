// libFuzzer entry: arbitrary bytes as an effect file, parsed without GL, then every pass's stage
// sources built. A refusal carries its "line N: what"; an accepted file has a technique, and
// every pass both sources.

#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Gpu/EffectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size); // the parser reads up to a NUL
    EffectDesc desc;
    std::string error;
    if (!EffectFile::Parse(text.c_str(), desc, error))
    {
        if (error.compare(0, 5, "line ") != 0 || !desc.techniques.empty() || !desc.parameters.empty())
            std::abort();
        return 0;
    }
    if (!error.empty() || desc.techniques.empty())
        std::abort();
    for (const EffectTechniqueDesc& technique : desc.techniques)
    {
        if (technique.passes.empty())
            std::abort();
        for (const EffectPassDesc& pass : technique.passes)
        {
            if (pass.vertexSource.empty() || pass.fragmentSource.empty())
                std::abort();
            const std::string vertex = EffectFile::BuildVertexSource(desc, pass);
            const std::string fragment = EffectFile::BuildFragmentSource(desc, pass);
            if (vertex.find(pass.vertexSource) == std::string::npos ||
                fragment.find(pass.fragmentSource) == std::string::npos)
                std::abort();
        }
    }
    return 0;
}
