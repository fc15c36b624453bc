// Effect files over GLSL 330: the XML parser (TinyXML, no GL) and the programs, states, samplers and
// uniform uploads of each pass. Does not: include other files, take macros, select techniques
// (the first one is current), or keep state across Begin/End beyond what each pass sets.
#include "Platform/Gpu/OGLEffect.h"

#include "Core/Log.h"
#include "Platform/Files.h"
#include "Platform/Gpu/OGLState.h"
#include "Platform/Gpu/OGLTexture.h"

#include <epoxy/gl.h>
#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace
{
// ---- Parsing ------------------------------------------------------------------------------------

struct TypeRow
{
    const char* name;
    EffectParameterType type;
    uint32_t components;
    const char* glsl;
};

constexpr TypeRow TYPE_ROWS[] = {
    {"float", EffectParameterType::Float, 1, "float"},
    {"float2", EffectParameterType::Float2, 2, "vec2"},
    {"float3", EffectParameterType::Float3, 3, "vec3"},
    {"float4", EffectParameterType::Float4, 4, "vec4"},
    {"float4x4", EffectParameterType::Float4x4, 16, "mat4"},
    {"texture", EffectParameterType::Texture, 0, "sampler2D"},
};
static_assert(std::size(TYPE_ROWS) == static_cast<size_t>(EffectParameterType::Texture) + 1,
              "one row per parameter type, in enum order");

const TypeRow& RowOf(EffectParameterType type)
{
    return TYPE_ROWS[static_cast<size_t>(type)];
}

template <class E>
struct NameRow
{
    const char* name;
    E value;
};

constexpr NameRow<DepthFunc> DEPTH_FUNCS[] = {
    {"never", DepthFunc::Never},     {"less", DepthFunc::Less},
    {"equal", DepthFunc::Equal},     {"lessequal", DepthFunc::LessEqual},
    {"greater", DepthFunc::Greater}, {"notequal", DepthFunc::NotEqual},
    {"greaterequal", DepthFunc::GreaterEqual}, {"always", DepthFunc::Always},
};
constexpr NameRow<BlendMode> BLEND_MODES[] = {
    {"none", BlendMode::None},
    {"alpha", BlendMode::Alpha},
    {"additive", BlendMode::Additive},
    {"alphaadditive", BlendMode::AlphaAdditive},
    {"multiply", BlendMode::Multiply},
};
constexpr NameRow<CullMode> CULL_MODES[] = {
    {"none", CullMode::None},
    {"cw", CullMode::Clockwise},
    {"ccw", CullMode::CounterClockwise},
};
constexpr NameRow<TextureFilter> FILTERS[] = {
    {"point", TextureFilter::Point},
    {"linear", TextureFilter::Linear},
};
constexpr NameRow<TextureAddress> ADDRESSES[] = {
    {"wrap", TextureAddress::Wrap},
    {"clamp", TextureAddress::Clamp},
    {"mirror", TextureAddress::Mirror},
};

template <class E, size_t N>
bool FindByName(const NameRow<E> (&rows)[N], const char* name, E& out)
{
    for (const auto& row : rows)
    {
        if (std::strcmp(row.name, name) == 0)
        {
            out = row.value;
            return true;
        }
    }
    return false;
}

std::string At(const TiXmlNode* node, const std::string& what)
{
    return "line " + std::to_string(node->Row()) + ": " + what;
}

bool IsIdentifier(const char* name)
{
    if (name == nullptr || *name == '\0' || (*name >= '0' && *name <= '9'))
        return false;
    if (std::strncmp(name, "gl_", 3) == 0 || std::strncmp(name, "fx", 2) == 0)
        return false;
    for (const char* c = name; *c != '\0'; ++c)
    {
        const bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_';
        if (!ok)
            return false;
    }
    return true;
}

/// Numbers separated by blanks or commas, in the C locale whatever the process's locale is.
bool ParseNumbers(const char* text, float* out, uint32_t capacity, std::string& what)
{
    uint32_t count = 0;
    const char* p = text;
    const char* end = text + std::strlen(text);
    while (true)
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ','))
            ++p;
        if (p == end)
            return true;
        if (count == capacity)
        {
            what = "more than " + std::to_string(capacity) + " numbers";
            return false;
        }
        const char* start = *p == '+' ? p + 1 : p;
        float value = 0.0f;
        const auto result = std::from_chars(start, end, value);
        if (result.ec != std::errc() || (result.ptr < end && std::strchr(" \t\n\r,", *result.ptr) == nullptr))
        {
            what = "not a number: \"" + std::string(p, std::min<size_t>(static_cast<size_t>(end - p), 16)) + "\"";
            return false;
        }
        out[count++] = value;
        p = result.ptr;
    }
}

bool ParseBool(const char* text, bool& out)
{
    if (std::strcmp(text, "true") == 0)
        out = true;
    else if (std::strcmp(text, "false") == 0)
        out = false;
    else
        return false;
    return true;
}

bool ParseParameter(const TiXmlElement* element, EffectParameterDesc& out, std::string& error)
{
    const char* name = element->Attribute("name");
    const char* type = element->Attribute("type");
    if (!IsIdentifier(name))
    {
        error = At(element, "Parameter needs a name that is a GLSL identifier (not gl_ or fx...)");
        return false;
    }
    out.name = name;
    bool known = false;
    for (const auto& row : TYPE_ROWS)
    {
        if (type != nullptr && std::strcmp(row.name, type) == 0)
        {
            out.type = row.type;
            known = true;
        }
    }
    if (!known)
    {
        error = At(element, "Parameter \"" + out.name + "\" has unknown type \"" + (type ? type : "") + "\"");
        return false;
    }
    for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
    {
        const bool isTexture = out.type == EffectParameterType::Texture;
        const std::string attribute = a->Name();
        bool ok = attribute == "name" || attribute == "type";
        if (isTexture && attribute == "filter")
            ok = FindByName(FILTERS, a->Value(), out.filter);
        else if (isTexture && attribute == "address")
            ok = FindByName(ADDRESSES, a->Value(), out.address);
        if (!ok)
        {
            error = At(element, "Parameter \"" + out.name + "\": bad attribute " + attribute + "=\"" + a->Value() + "\"");
            return false;
        }
    }

    const char* text = element->GetText();
    if (out.type == EffectParameterType::Texture)
    {
        if (text != nullptr)
        {
            error = At(element, "texture Parameter \"" + out.name + "\" takes no value");
            return false;
        }
        return true;
    }
    if (out.type == EffectParameterType::Float4x4 && text == nullptr)
    {
        for (int i = 0; i < 4; ++i)
            out.defaults[i * 5] = 1.0f;
        return true;
    }
    std::string what;
    if (text != nullptr && !ParseNumbers(text, out.defaults, RowOf(out.type).components, what))
    {
        error = At(element, "Parameter \"" + out.name + "\": " + what);
        return false;
    }
    return true;
}

bool ParseState(const TiXmlElement* element, EffectPassState& state, std::string& error)
{
    for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
    {
        const std::string name = a->Name();
        const char* value = a->Value();
        bool ok = false;
        if (name == "depthTest")
            ok = ParseBool(value, state.depthTest);
        else if (name == "depthWrite")
            ok = ParseBool(value, state.depthWrite);
        else if (name == "depthFunc")
            ok = FindByName(DEPTH_FUNCS, value, state.depthFunc);
        else if (name == "blend")
            ok = FindByName(BLEND_MODES, value, state.blend);
        else if (name == "cull")
            ok = FindByName(CULL_MODES, value, state.cull);
        else if (name == "colorWrite")
        {
            uint8_t mask = 0;
            ok = true;
            for (const char* c = value; *c != '\0' && ok; ++c)
            {
                const char* letters = "rgba";
                const char* found = std::strchr(letters, *c);
                ok = found != nullptr;
                if (ok)
                    mask |= static_cast<uint8_t>(1u << (found - letters));
            }
            state.colorWrite = mask;
        }
        if (!ok)
        {
            error = At(element, "bad State " + name + "=\"" + value + "\"");
            return false;
        }
    }
    return true;
}

bool ParseSource(const TiXmlElement* element, std::string& source, int& line, std::string& error)
{
    if (!source.empty())
    {
        error = At(element, std::string("a second ") + element->Value());
        return false;
    }
    const TiXmlNode* child = element->FirstChild();
    const TiXmlText* text = child != nullptr ? child->ToText() : nullptr;
    // Outside CDATA, TinyXML folds line breaks away, and GLSL needs them (comments, #directives).
    if (text == nullptr || !text->CDATA() || child->NextSibling() != nullptr)
    {
        error = At(element, std::string(element->Value()) + " must hold one CDATA section");
        return false;
    }
    source = text->Value();
    line = text->Row();
    if (source.find_first_not_of(" \t\r\n") == std::string::npos)
    {
        error = At(element, std::string(element->Value()) + " is empty");
        return false;
    }
    return true;
}

bool ParsePass(const TiXmlElement* element, EffectPassDesc& pass, std::string& error)
{
    if (const char* name = element->Attribute("name"))
        pass.name = name;
    bool hasState = false;
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
    {
        const std::string tag = child->Value();
        if (tag == "State")
        {
            if (hasState)
            {
                error = At(child, "a second State");
                return false;
            }
            hasState = true;
            if (!ParseState(child, pass.state, error))
                return false;
        }
        else if (tag == "VertexShader")
        {
            if (!ParseSource(child, pass.vertexSource, pass.vertexLine, error))
                return false;
        }
        else if (tag == "FragmentShader")
        {
            if (!ParseSource(child, pass.fragmentSource, pass.fragmentLine, error))
                return false;
        }
        else
        {
            error = At(child, "unknown element <" + tag + "> in a Pass");
            return false;
        }
    }
    if (pass.vertexSource.empty() || pass.fragmentSource.empty())
    {
        error = At(element, "a Pass needs a VertexShader and a FragmentShader");
        return false;
    }
    return true;
}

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

/// The driver's log on one line.
std::string OneLine(std::string log)
{
    while (!log.empty() && (log.back() == '\n' || log.back() == '\r' || log.back() == ' '))
        log.pop_back();
    std::string out;
    for (char c : log)
    {
        if (c == '\n')
            out += " | ";
        else if (c != '\r')
            out += c;
    }
    return out;
}

GLuint CompileStage(GLenum stage, const std::string& source, std::string& log)
{
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::string text(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
        log = OneLine(text.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

uint32_t EffectParameterSize(EffectParameterType type)
{
    return RowOf(type).components * sizeof(float);
}

struct OGLEffect::Impl
{
    struct Parameter
    {
        float value[16] = {};
        const OGLTexture* texture = nullptr;
        uint64_t changedAt = 1;
        int unit = -1;      ///< texture unit of a texture parameter
        GLuint sampler = 0;
    };

    struct Pass
    {
        GLuint program = 0;
        std::vector<GLint> locations; ///< per parameter; -1 where the program does not use it
        GLint targetSizeLocation = -1;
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
    uint64_t changeCounter = 1;
    bool loaded = false;
    bool begun = false;
    int currentPass = -1;

    bool Compiled() const { return generation != 0; }

    void Compile()
    {
        generation = OGLState::GetGeneration();
        int unit = 0;
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            const EffectParameterDesc& p = desc.parameters[i];
            if (p.type != EffectParameterType::Texture)
                continue;
            parameters[i].unit = unit++;
            glGenSamplers(1, &parameters[i].sampler);
            const GLuint s = parameters[i].sampler;
            const bool linear = p.filter == TextureFilter::Linear;
            glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GLAddress(p.address));
            glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GLAddress(p.address));
        }
        for (size_t t = 0; t < desc.techniques.size(); ++t)
        {
            const EffectTechniqueDesc& technique = desc.techniques[t];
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
        const std::string where = displayName + ": technique \"" + technique.name + "\" pass " + std::to_string(index);
        std::string log;
        const GLuint vertex = CompileStage(GL_VERTEX_SHADER, BuildVertexSource(desc, pass), log);
        if (vertex == 0)
        {
            LogLine("ERROR: Could not load effect: %s vertex shader: %s", where.c_str(), log.c_str());
            return 0;
        }
        const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, BuildFragmentSource(desc, pass), log);
        if (fragment == 0)
        {
            LogLine("ERROR: Could not load effect: %s fragment shader: %s", where.c_str(), log.c_str());
            glDeleteShader(vertex);
            return 0;
        }
        GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE)
        {
            GLint length = 0;
            glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
            std::string text(static_cast<size_t>(length > 0 ? length : 1), '\0');
            glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
            LogLine("ERROR: Could not load effect: %s link: %s", where.c_str(), OneLine(text.c_str()).c_str());
            glDeleteProgram(program);
            return 0;
        }
        return program;
    }

    void ResolveLocations(Pass& pass)
    {
        GLint previous = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        glUseProgram(pass.program);
        pass.locations.assign(parameters.size(), -1);
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            pass.locations[i] = glGetUniformLocation(pass.program, desc.parameters[i].name.c_str());
            if (parameters[i].unit >= 0 && pass.locations[i] >= 0)
                glUniform1i(pass.locations[i], parameters[i].unit); // fixed per program
        }
        pass.targetSizeLocation = glGetUniformLocation(pass.program, "fxTargetSize");
        glUseProgram(static_cast<GLuint>(previous));
    }

    void ApplyStates(const EffectPassState& state)
    {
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
        case BlendMode::Alpha: glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Additive: glEnable(GL_BLEND); glBlendFunc(GL_ONE, GL_ONE); break;
        case BlendMode::AlphaAdditive: glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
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
            glFrontFace(state.cull == CullMode::Clockwise ? GL_CCW : GL_CW);
        }
    }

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
                const bool usable = OGLTexture::IsAlive(p.texture) && p.texture->IsCreated();
                glBindTexture(GL_TEXTURE_2D, usable ? p.texture->GetName() : 0);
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
        if (pass.targetSizeLocation >= 0)
        {
            int w = 0;
            int h = 0;
            OGLState::GetTargetSize(w, h);
            glUniform2f(pass.targetSizeLocation, static_cast<float>(w), static_cast<float>(h));
        }
        pass.uploadedAt = changeCounter;
    }

    Pass* CurrentPass()
    {
        if (!begun || currentPass < 0 || techniques.empty())
            return nullptr;
        return &techniques[0].passes[static_cast<size_t>(currentPass)];
    }

    void Bind(Pass& pass, unsigned index)
    {
        OGLState::SetStateOwner(&pass);
        const bool drawable = pass.program != 0;
        OGLState::SetCanDraw(drawable);
        glUseProgram(pass.program);
        ApplyStates(desc.techniques[0].passes[index].state);
        if (drawable)
            Upload(pass, true);
    }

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
    const char* shown = path != nullptr ? path : "";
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
    d.displayName = displayName != nullptr ? displayName : "";
    std::string error;
    EffectDesc desc;
    if (!Parse(text, desc, error))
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

bool OGLEffect::Parse(const char* text, EffectDesc& out, std::string& error)
{
    error.clear();
    EffectDesc parsed;
    const bool ok = ParseDocument(text, parsed, error);
    out = ok ? std::move(parsed) : EffectDesc{};
    return ok;
}

bool OGLEffect::ParseDocument(const char* text, EffectDesc& out, std::string& error)
{
    TiXmlDocument document;
    document.Parse(text != nullptr ? text : "");
    if (document.Error())
    {
        error = "line " + std::to_string(std::max(document.ErrorRow(), 1)) + ": " + document.ErrorDesc();
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr || std::strcmp(root->Value(), "Effect") != 0)
    {
        error = root != nullptr ? At(root, "the root element is not <Effect>") : "line 1: no <Effect> element";
        return false;
    }
    for (const TiXmlElement* child = root->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
    {
        const std::string tag = child->Value();
        if (tag == "Parameter")
        {
            EffectParameterDesc parameter;
            if (!ParseParameter(child, parameter, error))
                return false;
            for (const auto& other : out.parameters)
            {
                if (other.name == parameter.name)
                {
                    error = At(child, "a second Parameter \"" + parameter.name + "\"");
                    return false;
                }
            }
            out.parameters.push_back(parameter);
        }
        else if (tag == "Technique")
        {
            EffectTechniqueDesc technique;
            const char* name = child->Attribute("name");
            if (name == nullptr || *name == '\0')
            {
                error = At(child, "a Technique needs a name");
                return false;
            }
            technique.name = name;
            for (const auto& other : out.techniques)
            {
                if (other.name == technique.name)
                {
                    error = At(child, "a second Technique \"" + technique.name + "\"");
                    return false;
                }
            }
            for (const TiXmlElement* p = child->FirstChildElement(); p != nullptr; p = p->NextSiblingElement())
            {
                if (std::strcmp(p->Value(), "Pass") != 0)
                {
                    error = At(p, std::string("unknown element <") + p->Value() + "> in a Technique");
                    return false;
                }
                EffectPassDesc pass;
                if (!ParsePass(p, pass, error))
                    return false;
                technique.passes.push_back(std::move(pass));
            }
            if (technique.passes.empty())
            {
                error = At(child, "Technique \"" + technique.name + "\" has no Pass");
                return false;
            }
            out.techniques.push_back(std::move(technique));
        }
        else
        {
            error = At(child, "unknown element <" + tag + "> in the Effect");
            return false;
        }
    }
    if (out.techniques.empty())
    {
        error = At(root, "the Effect has no Technique");
        return false;
    }
    return true;
}

namespace
{
void AppendCommonPrelude(std::string& out, const EffectDesc& desc)
{
    out += "#version 330 core\n";
    for (const auto& parameter : desc.parameters)
        out += std::string("uniform ") + RowOf(parameter.type).glsl + " " + parameter.name + ";\n";
    out += "uniform vec2 fxTargetSize;\n";
    out += "vec2 fxTargetUV(vec2 uv) { return vec2(uv.x, 1.0 - uv.y); }\n";
}

void AppendBody(std::string& out, const std::string& body, int line)
{
    // Compile messages then name the effect file's own lines.
    out += "#line " + std::to_string(line > 0 ? line : 1) + "\n";
    out += body;
    out += "\n";
}
} // namespace

std::string OGLEffect::BuildVertexSource(const EffectDesc& desc, const EffectPassDesc& pass)
{
    std::string out;
    AppendCommonPrelude(out, desc);
    out += "layout(location = 0) in vec3 inPosition;\n"
           "layout(location = 1) in vec3 inNormal;\n"
           "layout(location = 2) in vec2 inTexCoord;\n"
           "layout(location = 3) in vec3 inColor;\n"
           "vec4 VertexMain();\n";
    AppendBody(out, pass.vertexSource, pass.vertexLine);
    // The engine's clip space keeps depth in 0..w; GL's takes -w..w.
    out += "void main()\n"
           "{\n"
           "    vec4 p = VertexMain();\n"
           "    gl_Position = vec4(p.x, p.y, 2.0 * p.z - p.w, p.w);\n"
           "}\n";
    return out;
}

std::string OGLEffect::BuildFragmentSource(const EffectDesc& desc, const EffectPassDesc& pass)
{
    std::string out;
    AppendCommonPrelude(out, desc);
    out += "layout(location = 0) out vec4 fxColor;\n"
           "vec2 fxScreenUV() { return gl_FragCoord.xy / fxTargetSize; }\n";
    AppendBody(out, pass.fragmentSource, pass.fragmentLine);
    return out;
}

void OGLEffect::Release()
{
    Impl& d = *impl_;
    if (d.Usable())
    {
        for (auto& technique : d.techniques)
        {
            for (auto& pass : technique.passes)
            {
                if (OGLState::GetStateOwner() == &pass)
                {
                    OGLState::SetStateOwner(nullptr);
                    OGLState::SetCanDraw(false);
                }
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
    d.currentPass = -1;
    return GetPassCount();
}

bool OGLEffect::BeginPass(unsigned pass)
{
    Impl& d = *impl_;
    if (!d.begun || pass >= GetPassCount())
        return false;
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
    if (OGLState::GetStateOwner() != pass)
        d.Bind(*pass, static_cast<unsigned>(d.currentPass));
    else if (pass->program != 0)
        d.Upload(*pass, false);
}

void OGLEffect::EndPass()
{
    impl_->currentPass = -1;
}

void OGLEffect::End()
{
    impl_->begun = false;
    impl_->currentPass = -1;
}
