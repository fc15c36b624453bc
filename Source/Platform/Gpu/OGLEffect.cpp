// Effect files on GL 3.3: the programs, states, samplers and uniform uploads of each pass of what
// EffectFile parses. Does not: include other files, take macros, select techniques (the first one
// is current), or keep state across Begin/End beyond what each pass sets.
#include "Platform/Gpu/OGLEffect.h"

#include "Core/Log.h"
#include "Platform/Files.h"
#include "Platform/Gpu/OGLProgram.h"
#include "Platform/Gpu/OGLState.h"
#include "Platform/Gpu/OGLTexture.h"

#include <epoxy/gl.h>

#include <cstring>

namespace
{
// ---- GL -----------------------------------------------------------------------------------------

GLenum GLDepthFunc(DepthFunc func)
{
    switch (func)
    {
    case DepthFunc::Never: return GL_NEVER;
    case DepthFunc::Less: return GL_LESS;
    case DepthFunc::Equal: return GL_EQUAL;
    case DepthFunc::LessEqual: return GL_LEQUAL;
    case DepthFunc::Greater: return GL_GREATER;
    case DepthFunc::NotEqual: return GL_NOTEQUAL;
    case DepthFunc::GreaterEqual: return GL_GEQUAL;
    case DepthFunc::Always: return GL_ALWAYS;
    }
    // A value outside the enumeration falls back to less-or-equal, so GL is not handed an invalid
    // enum.
    return GL_LEQUAL;
}

GLint GLAddress(TextureAddress address)
{
    switch (address)
    {
    case TextureAddress::Wrap: return GL_REPEAT;
    case TextureAddress::Clamp: return GL_CLAMP_TO_EDGE;
    case TextureAddress::Mirror: return GL_MIRRORED_REPEAT;
    }
    return GL_REPEAT;
}
} // namespace

// The parsed description and the live state beside it. The parameters and techniques vectors run
// parallel to those in desc, so one index addresses both; LoadFromText sizes them together and
// Release clears them together.
struct OGLEffect::Impl
{
    struct Parameter
    {
        // Sized for the largest type, a 4x4 matrix; smaller types use only the leading floats.
        float value[16] = {};
        const OGLTexture* texture = nullptr;
        // The changeCounter reading when the value was last set. Starting at 1, above a pass's
        // initial uploadedAt of 0, it makes a fresh parameter count as changed for a pass that has
        // uploaded nothing.
        uint64_t changedAt = 1;
        int unit = -1;      ///< texture unit of a texture parameter
        // Stays 0 for parameters that are not textures and until Compile runs.
        GLuint sampler = 0;
    };

    struct Pass
    {
        // 0 until compiled, and still 0 when the build failed.
        GLuint program = 0;
        std::vector<GLint> locations; ///< per parameter; -1 where the program does not use it
        GLint targetSizeLocation = -1;
        // Kept per pass because uniform values live in the program: a value already sent to one
        // pass's program still has to be sent to another's.
        uint64_t uploadedAt = 0;
    };

    struct Technique
    {
        std::vector<Pass> passes;
        bool valid = false;
    };

    EffectDesc desc;
    std::vector<Parameter> parameters;
    std::vector<Technique> techniques;
    std::string displayName;
    unsigned generation = 0; ///< the context the programs were made in; 0: not compiled
    // A clock shared by all parameters and passes. Release leaves it running, which does no harm,
    // as new parameters and passes start again at 1 and 0.
    uint64_t changeCounter = 1;
    bool loaded = false;
    bool begun = false;
    int currentPass = -1;

    bool Compiled() const { return generation != 0; }

    // Called by LoadFromText once the vectors are sized and a context exists. The generation is
    // recorded even if every pass fails, so Compiled() means that compiling was attempted, and
    // success is read from each technique's valid flag.
    void Compile()
    {
        generation = OGLState::GetGeneration();
        int unit = 0;
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            const EffectParameterDesc& p = desc.parameters[i];
            if (p.type != EffectParameterType::Texture)
                continue;
            // Units are numbered over the texture parameters only and hold for every pass. With
            // parameters matrix, texture, float, texture, the indices 1 and 3 get units 0 and 1.
            parameters[i].unit = unit++;
            glGenSamplers(1, &parameters[i].sampler);
            const GLuint s = parameters[i].sampler;
            const bool linear = p.filter == TextureFilter::Linear;
            // Neither minifying filter uses mipmaps, so only the base level is sampled.
            glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GLAddress(p.address));
            glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GLAddress(p.address));
        }
        for (size_t t = 0; t < desc.techniques.size(); ++t)
        {
            const EffectTechniqueDesc& technique = desc.techniques[t];
            // One failed pass clears this for the whole technique, but the loop goes on so that
            // each broken pass gets its own log line.
            techniques[t].valid = true;
            for (size_t i = 0; i < technique.passes.size(); ++i)
            {
                techniques[t].passes[i].program = Link(technique, i);
                if (techniques[t].passes[i].program == 0)
                    techniques[t].valid = false;
                else
                    ResolveLocations(techniques[t].passes[i]);
            }
        }
    }

    GLuint Link(const EffectTechniqueDesc& technique, size_t index)
    {
        const EffectPassDesc& pass = technique.passes[index];
        // Only read after a failure, when Build has stored the real step here.
        OGLProgram::Step failed = OGLProgram::Step::Link;
        std::string log;
        const GLuint program = OGLProgram::Build(EffectFile::BuildVertexSource(desc, pass).c_str(),
                                                 EffectFile::BuildFragmentSource(desc, pass).c_str(), failed, log);
        if (program == 0)
            LogLine("ERROR: Could not load effect: %s: technique \"%s\" pass %zu %s: %s", displayName.c_str(),
                    technique.name.c_str(), index, OGLProgram::StepName(failed), log.c_str());
        return program;
    }

    // Looks up the uniforms of a freshly linked program and fixes its sampler units. glUniform1i
    // writes to the program in use, so this one is made current for the duration and the previous
    // one is put back.
    void ResolveLocations(Pass& pass)
    {
        GLint previous = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        glUseProgram(pass.program);
        pass.locations.assign(parameters.size(), -1);
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            // GL answers -1 for a name the linked program does not use, which Upload takes as
            // nothing to send.
            pass.locations[i] = glGetUniformLocation(pass.program, desc.parameters[i].name.c_str());
            if (parameters[i].unit >= 0 && pass.locations[i] >= 0)
                glUniform1i(pass.locations[i], parameters[i].unit); // fixed per program
        }
        // A built-in uniform outside the parameter list; Upload fills it with the render target's
        // size.
        pass.targetSizeLocation = glGetUniformLocation(pass.program, "fxTargetSize");
        glUseProgram(static_cast<GLuint>(previous));
    }

    // Sets each state explicitly, including the ones a pass leaves off, because GL keeps whatever
    // the previous pass or other drawing code left behind.
    void ApplyStates(const EffectPassState& state)
    {
        // With the depth test off GL writes no depth either, whatever the depth mask below says.
        if (state.depthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthFunc(GLDepthFunc(state.depthFunc));
        glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
        glColorMask((state.colorWrite & COLOR_WRITE_RED) != 0, (state.colorWrite & COLOR_WRITE_GREEN) != 0,
                    (state.colorWrite & COLOR_WRITE_BLUE) != 0, (state.colorWrite & COLOR_WRITE_ALPHA) != 0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glBlendEquation(GL_FUNC_ADD);
        switch (state.blend)
        {
        case BlendMode::None: glDisable(GL_BLEND); break;
        // With a source alpha of 0.25 the result is 0.25 of the source plus 0.75 of what is
        // already in the target.
        case BlendMode::Alpha: glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Additive: glEnable(GL_BLEND); glBlendFunc(GL_ONE, GL_ONE); break;
        case BlendMode::AlphaAdditive: glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        // The source is scaled by the target's colour and the target's own term is dropped, which
        // leaves the product: 0.5 over 0.5 gives 0.25.
        case BlendMode::Multiply: glEnable(GL_BLEND); glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
        }
        // The screen looks the same in both conventions (clip +y is up), so a winding seen on screen
        // is the same winding in GL's window space.
        if (state.cull == CullMode::None)
        {
            glDisable(GL_CULL_FACE);
        }
        else
        {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            // The cull mode names the winding to throw away, while GL is told which one is the
            // front. Culling clockwise therefore declares counter-clockwise the front, and the
            // clockwise triangles become the back faces that are dropped.
            glFrontFace(state.cull == CullMode::Clockwise ? GL_CCW : GL_CW);
        }
    }

    // Sends values to the pass's program, which must be the one in use. Without the everything
    // flag only newer values go: if the pass last uploaded at 7 and a SetValue moved the counter
    // to 8, just that parameter is sent and the pass is then stamped 8.
    void Upload(Pass& pass, bool everything)
    {
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            Parameter& p = parameters[i];
            if (!everything && p.changedAt <= pass.uploadedAt)
                continue;
            if (p.unit >= 0)
            {
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(p.unit));
                // The liveness check must come first: the pointer may belong to a texture deleted
                // while it was set, and must not be dereferenced then.
                const bool usable = OGLTexture::IsAlive(p.texture) && p.texture->IsCreated();
                // Binding 0 clears the unit, so the shader does not sample a texture left there by
                // someone else.
                glBindTexture(GL_TEXTURE_2D, usable ? p.texture->GetName() : 0);
                // A bound sampler object overrides the texture's own filter and wrap settings, so
                // one texture can be used differently by two parameters.
                glBindSampler(static_cast<GLuint>(p.unit), p.sampler);
                continue;
            }
            const GLint location = pass.locations[i];
            if (location < 0)
                continue;
            switch (desc.parameters[i].type)
            {
            case EffectParameterType::Float: glUniform1fv(location, 1, p.value); break;
            case EffectParameterType::Float2: glUniform2fv(location, 1, p.value); break;
            case EffectParameterType::Float3: glUniform3fv(location, 1, p.value); break;
            case EffectParameterType::Float4: glUniform4fv(location, 1, p.value); break;
            // Row-major, row-vector matrices go up untransposed: GLSL's M * v is then v x M.
            case EffectParameterType::Float4x4: glUniformMatrix4fv(location, 1, GL_FALSE, p.value); break;
            case EffectParameterType::Texture: break;
            }
        }
        // Sent on each upload, with no change check, because a switch of render target does not
        // advance changeCounter.
        if (pass.targetSizeLocation >= 0)
        {
            int w = 0;
            int h = 0;
            OGLState::GetTargetSize(w, h);
            glUniform2f(pass.targetSizeLocation, static_cast<float>(w), static_cast<float>(h));
        }
        pass.uploadedAt = changeCounter;
    }

    // Null outside BeginPass and EndPass, and for an effect without techniques.
    Pass* CurrentPass()
    {
        if (!begun || currentPass < 0 || techniques.empty())
            return nullptr;
        return &techniques[0].passes[static_cast<size_t>(currentPass)];
    }

    // Takes over the GL state for this pass. The pass's address is recorded as the owner, which is
    // how CommitChanges later notices that something else was bound. Everything is uploaded,
    // because texture units are shared with other effects and may have been rebound even though
    // the uniforms persist in the program.
    void Bind(Pass& pass, unsigned index)
    {
        OGLState::SetStateOwner(&pass);
        const bool drawable = pass.program != 0;
        // A pass without a program still becomes the owner and sets its states, but drawing is
        // switched off.
        OGLState::SetCanDraw(drawable);
        glUseProgram(pass.program);
        ApplyStates(desc.techniques[0].passes[index].state);
        if (drawable)
            Upload(pass, true);
    }

    // Object names mean something only in the context that made them. In a later one the same
    // numbers may belong to other objects, so neither binding nor deleting may go ahead when the
    // generation differs.
    bool Usable() const { return Compiled() && OGLState::IsCurrent(generation); }
};

OGLEffect::OGLEffect() : impl_(std::make_unique<Impl>())
{
}

OGLEffect::~OGLEffect()
{
    Release();
}

bool OGLEffect::LoadFromFile(const char* path)
{
    Release();
    const std::string native = NativePath(path != nullptr ? path : "");
    const char* shown = native.c_str();
    FILE* file = OpenRegularFile(shown);
    if (file == nullptr)
    {
        LogLine("ERROR: Could not load effect: %s", shown);
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, got);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError)
    {
        LogLine("ERROR: Could not load effect: %s: read error", shown);
        return false;
    }
    return LoadFromText(text.c_str(), shown);
}

bool OGLEffect::LoadFromText(const char* text, const char* displayName)
{
    Release();
    Impl& d = *impl_;
    d.displayName = NativePath(displayName != nullptr ? displayName : "");
    std::string error;
    EffectDesc desc;
    if (!EffectFile::Parse(text, desc, error))
    {
        LogLine("ERROR: Could not load effect: %s: %s", d.displayName.c_str(), error.c_str());
        return false;
    }
    d.desc = std::move(desc);
    d.parameters.resize(d.desc.parameters.size());
    for (size_t i = 0; i < d.parameters.size(); ++i)
        std::memcpy(d.parameters[i].value, d.desc.parameters[i].defaults, sizeof(d.parameters[i].value));
    d.techniques.resize(d.desc.techniques.size());
    for (size_t t = 0; t < d.techniques.size(); ++t)
    {
        d.techniques[t].passes.resize(d.desc.techniques[t].passes.size());
        d.techniques[t].valid = true;
    }
    d.loaded = true;
    if (OGLState::HasContext())
        d.Compile();
    return true;
}

// GL objects are deleted only when their own context is current; otherwise just the CPU side is
// dropped.
void OGLEffect::Release()
{
    Impl& d = *impl_;
    if (d.Usable())
    {
        for (auto& technique : d.techniques)
        {
            for (auto& pass : technique.passes)
            {
                // The owner record has to go before the pass is freed: a later pass could land at
                // the same address and CommitChanges would take it for already bound.
                if (OGLState::GetStateOwner() == &pass)
                {
                    OGLState::SetStateOwner(nullptr);
                    OGLState::SetCanDraw(false);
                }
                // GL ignores the name 0, so failed passes need no check here, nor do parameters
                // without a sampler below.
                glDeleteProgram(pass.program);
            }
        }
        for (auto& parameter : d.parameters)
            glDeleteSamplers(1, &parameter.sampler);
    }
    else
    {
        // A pass of this effect may still be recorded as the state owner: forget it.
        for (auto& technique : d.techniques)
            for (auto& pass : technique.passes)
                if (OGLState::GetStateOwner() == &pass)
                    OGLState::SetStateOwner(nullptr);
    }
    d.desc = EffectDesc{};
    d.parameters.clear();
    d.techniques.clear();
    d.generation = 0;
    d.loaded = false;
    d.begun = false;
    d.currentPass = -1;
}

bool OGLEffect::IsLoaded() const
{
    return impl_->loaded;
}

const EffectDesc& OGLEffect::GetDesc() const
{
    return impl_->desc;
}

int OGLEffect::FindTechnique(const char* name) const
{
    if (name == nullptr)
        return -1;
    const auto& techniques = impl_->desc.techniques;
    for (size_t i = 0; i < techniques.size(); ++i)
        if (techniques[i].name == name)
            return static_cast<int>(i);
    return -1;
}

bool OGLEffect::ValidateTechnique(int technique) const
{
    const Impl& d = *impl_;
    if (technique < 0 || static_cast<size_t>(technique) >= d.techniques.size())
        return false;
    if (!d.Compiled())
        return true;
    return d.techniques[static_cast<size_t>(technique)].valid;
}

unsigned OGLEffect::GetPassCount() const
{
    return impl_->techniques.empty() ? 0u : static_cast<unsigned>(impl_->techniques[0].passes.size());
}

int OGLEffect::FindParameter(const char* name) const
{
    if (name == nullptr)
        return -1;
    const auto& parameters = impl_->desc.parameters;
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name)
            return static_cast<int>(i);
    return -1;
}

EffectParameterType OGLEffect::GetParameterType(int parameter) const
{
    const auto& parameters = impl_->desc.parameters;
    // A bad index reads as Float, so the result alone does not prove that the parameter exists.
    if (parameter < 0 || static_cast<size_t>(parameter) >= parameters.size())
        return EffectParameterType::Float;
    return parameters[static_cast<size_t>(parameter)].type;
}

bool OGLEffect::SetValue(int parameter, const void* data, uint32_t bytes)
{
    Impl& d = *impl_;
    if (data == nullptr || parameter < 0 || static_cast<size_t>(parameter) >= d.parameters.size())
        return false;
    const EffectParameterType type = d.desc.parameters[static_cast<size_t>(parameter)].type;
    if (type == EffectParameterType::Texture || bytes != EffectParameterSize(type))
        return false;
    Impl::Parameter& p = d.parameters[static_cast<size_t>(parameter)];
    std::memcpy(p.value, data, bytes);
    // Incrementing first makes the stamp newer than any pass's last upload. Setting an equal value
    // also counts as a change.
    p.changedAt = ++d.changeCounter;
    return true;
}

bool OGLEffect::GetValue(int parameter, void* data, uint32_t bytes) const
{
    const Impl& d = *impl_;
    if (data == nullptr || parameter < 0 || static_cast<size_t>(parameter) >= d.parameters.size())
        return false;
    const EffectParameterType type = d.desc.parameters[static_cast<size_t>(parameter)].type;
    if (type == EffectParameterType::Texture || bytes != EffectParameterSize(type))
        return false;
    std::memcpy(data, d.parameters[static_cast<size_t>(parameter)].value, bytes);
    return true;
}

bool OGLEffect::SetTexture(int parameter, const OGLTexture* texture)
{
    Impl& d = *impl_;
    if (parameter < 0 || static_cast<size_t>(parameter) >= d.parameters.size())
        return false;
    if (d.desc.parameters[static_cast<size_t>(parameter)].type != EffectParameterType::Texture)
        return false;
    Impl::Parameter& p = d.parameters[static_cast<size_t>(parameter)];
    // Only the pointer is kept; ownership stays with the caller.
    p.texture = texture;
    p.changedAt = ++d.changeCounter;
    return true;
}

const OGLTexture* OGLEffect::GetTexture(int parameter) const
{
    const Impl& d = *impl_;
    if (parameter < 0 || static_cast<size_t>(parameter) >= d.parameters.size())
        return nullptr;
    const OGLTexture* texture = d.parameters[static_cast<size_t>(parameter)].texture;
    return OGLTexture::IsAlive(texture) ? texture : nullptr;
}

unsigned OGLEffect::Begin()
{
    Impl& d = *impl_;
    d.begun = true;
    // No pass is current until BeginPass, and GL is not touched yet.
    d.currentPass = -1;
    return GetPassCount();
}

bool OGLEffect::BeginPass(unsigned pass)
{
    Impl& d = *impl_;
    // The count is 0 for an empty effect, so this test also guards the access to the first
    // technique below.
    if (!d.begun || pass >= GetPassCount())
        return false;
    // The pass becomes current and true is returned even when nothing can be drawn, so a caller's
    // pass loop runs the same way without a context.
    d.currentPass = static_cast<int>(pass);
    if (d.Usable())
    {
        d.Bind(d.techniques[0].passes[pass], pass);
    }
    else if (OGLState::HasContext())
    {
        // Compiled for no context or another one: draw nothing rather than with the last program.
        OGLState::SetStateOwner(nullptr);
        OGLState::SetCanDraw(false);
    }
    return true;
}

void OGLEffect::CommitChanges()
{
    Impl& d = *impl_;
    Impl::Pass* pass = d.CurrentPass();
    if (pass == nullptr || !d.Usable())
        return;
    // Another owner means program, states and units may all have changed, so the pass is bound
    // afresh. If it is still the owner, only newer values are sent, and a pass that failed to
    // build has nowhere to send them.
    if (OGLState::GetStateOwner() != pass)
        d.Bind(*pass, static_cast<unsigned>(d.currentPass));
    else if (pass->program != 0)
        d.Upload(*pass, false);
}

// The GL state and the owner record stay as they are; only CommitChanges stops having an effect
// until the next BeginPass.
void OGLEffect::EndPass()
{
    impl_->currentPass = -1;
}

void OGLEffect::End()
{
    impl_->begun = false;
    impl_->currentPass = -1;
}
