// The effect file format: the XML parser (TinyXML) and the GLSL preludes, with no GL, so that
// hostile files can be read and tested without a context.
#include "Platform/Gpu/EffectFile.h"

#include "Platform/XmlText.h"

#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace
{
// ---- Parsing ------------------------------------------------------------------------------------

struct TypeRow
{
    // The spelling used in the effect file's type attribute.
    const char* name;
    EffectParameterType type;
    // Floats in one value; 0 for a texture, which has no numeric default.
    uint32_t components;
    const char* glsl;
};

// Indexed directly by the enum value in RowOf, so the order of rows matters as much as their
// content.
constexpr TypeRow TYPE_ROWS[] = {
    {"float", EffectParameterType::Float, 1, "float"},       {"float2", EffectParameterType::Float2, 2, "vec2"},
    {"float3", EffectParameterType::Float3, 3, "vec3"},      {"float4", EffectParameterType::Float4, 4, "vec4"},
    {"float4x4", EffectParameterType::Float4x4, 16, "mat4"}, {"texture", EffectParameterType::Texture, 0, "sampler2D"},
};
// Checks the number of rows only, and relies on Texture being the last enum value. A new type
// needs its row at the matching position.
static_assert(std::size(TYPE_ROWS) == static_cast<size_t>(EffectParameterType::Texture) + 1,
              "one row per parameter type, in enum order");

const TypeRow& RowOf(EffectParameterType type)
{
    return TYPE_ROWS[static_cast<size_t>(type)];
}

// One spelling of an enum value in the effect file. Unlike the type table these rows are searched
// by name, so their order is free.
template<class E>
struct NameRow
{
    const char* name;
    E value;
};

constexpr NameRow<DepthFunc> DEPTH_FUNCS[] = {
    {"never", DepthFunc::Never},
    {"less", DepthFunc::Less},
    {"equal", DepthFunc::Equal},
    {"lessequal", DepthFunc::LessEqual},
    {"greater", DepthFunc::Greater},
    {"notequal", DepthFunc::NotEqual},
    {"greaterequal", DepthFunc::GreaterEqual},
    {"always", DepthFunc::Always},
};
constexpr NameRow<BlendMode> BLEND_MODES[] = {
    {"none", BlendMode::None},         {"alpha", BlendMode::Alpha},
    {"additive", BlendMode::Additive}, {"alphaadditive", BlendMode::AlphaAdditive},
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

// Matches exactly, case included. On a miss out keeps its value, so a caller's default survives
// until the error is reported.
template<class E, size_t N>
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

// Accepts names that can be pasted into GLSL as uniforms. "gl_" is reserved by the language and
// "fx" by the preludes below, which declare names such as fxTargetSize. "tint_2" passes; "2tint",
// "fxGlow" and a null name do not. GLSL keywords are not looked for, so one of those fails only
// when the shader is compiled.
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
    // Too few numbers are accepted: "1, 2" for a float4 fills the first two entries and leaves the
    // others as they were. Commas count as blanks, so "1,,2" also reads as two numbers.
    uint32_t count = 0;
    const char* p = text;
    const char* end = text + std::strlen(text);
    while (true)
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ','))
            ++p;
        // Tested before the capacity, so blanks after the last permitted number do no harm.
        if (p == end)
            return true;
        if (count == capacity)
        {
            what = "more than " + std::to_string(capacity) + " numbers";
            return false;
        }
        // from_chars does not accept a leading plus sign, so it is stepped over here.
        const char* start = *p == '+' ? p + 1 : p;
        float value = 0.0f;
        const auto result = std::from_chars(start, end, value);
        // A number must end at a separator or at the end of the text: "1.5f" stops at the f and is
        // refused instead of being read as 1.5. Values out of float's range fail through ec.
        if (result.ec != std::errc() || (result.ptr < end && std::strchr(" \t\n\r,", *result.ptr) == nullptr))
        {
            // Quotes at most 16 characters, which keeps the message short when the text is long.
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

// Works in a fixed order: name, type, remaining attributes, then the value. The type must be known
// first because it decides which attributes are allowed and how many numbers may follow. On
// failure out may be half filled, and the caller drops it.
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
    // Goes through every attribute instead of asking for the expected ones, so a misspelt one is
    // an error and not silently ignored. On a float parameter even "filter" is refused.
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
            error =
                At(element, "Parameter \"" + out.name + "\": bad attribute " + attribute + "=\"" + a->Value() + "\"");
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
    // A matrix without a value starts as the identity: i * 5 hits elements 0, 5, 10 and 15, the
    // diagonal of a 4x4 layout.
    if (out.type == EffectParameterType::Float4x4 && text == nullptr)
    {
        for (int i = 0; i < 4; ++i)
            out.defaults[i * 5] = 1.0f;
        return true;
    }
    std::string what;
    // Without text the descriptor's initial defaults stay in force.
    if (text != nullptr && !ParseNumbers(text, out.defaults, RowOf(out.type).components, what))
    {
        error = At(element, "Parameter \"" + out.name + "\": " + what);
        return false;
    }
    return true;
}

// Attributes that are absent leave their field at the default the pass came with. Values are
// written straight into state, so after a failure it may be partly changed; Parse then throws the
// whole description away.
bool ParseState(const TiXmlElement* element, EffectPassState& state, std::string& error)
{
    for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
    {
        const std::string name = a->Name();
        const char* value = a->Value();
        // Stays false for an unknown attribute name, so a wrong name and a wrong value end in the
        // same message.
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
            // Bit 0 is r, bit 1 g, bit 2 b and bit 3 a: "rgb" gives 1 + 2 + 4 = 7. Order and
            // repeats make no difference, and an empty value gives 0, which turns off all colour
            // writes.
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

// Reads one shader body and the row it starts on. The source string doubles as the "already seen"
// mark, which works because a blank body is refused below and so cannot pass for a missing one.
bool ParseSource(const TiXmlElement* element, std::string& source, int& line, std::string& error)
{
    if (!source.empty())
    {
        error = At(element, std::string("a second ") + element->Value());
        return false;
    }
    // The CDATA section has to be the only child; a comment or a second section beside it is an
    // error, since just this first node would be read.
    const TiXmlNode* child = element->FirstChild();
    const TiXmlText* text = child != nullptr ? child->ToText() : nullptr;
    // Outside CDATA, TinyXML folds line breaks away, and GLSL needs them (comments, #directives).
    if (text == nullptr || !text->CDATA() || child->NextSibling() != nullptr)
    {
        error = At(element, std::string(element->Value()) + " must hold one CDATA section");
        return false;
    }
    source = text->Value();
    // Kept for the #line directive, which maps compile messages back to the effect file.
    line = text->Row();
    if (source.find_first_not_of(" \t\r\n") == std::string::npos)
    {
        error = At(element, std::string(element->Value()) + " is empty");
        return false;
    }
    return true;
}

// Child elements may come in any order, each at most once. The name is optional and State may be
// left out, which keeps the default state; both shaders are required.
bool ParsePass(const TiXmlElement* element, EffectPassDesc& pass, std::string& error)
{
    if (const char* name = element->Attribute("name"))
        pass.name = name;
    // Needs a flag of its own, because a State that sets only default values could not be told
    // from none.
    bool hasState = false;
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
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
} // namespace

// Bytes of one value on the CPU side: float3 gives 3 * 4 = 12, float4x4 gives 64, and a texture 0.
// These are tightly packed sizes, without the padding a uniform block would add.
uint32_t EffectParameterSize(EffectParameterType type)
{
    return RowOf(type).components * sizeof(float);
}

// Parses into a local description and moves it out only on success, so the helpers may fail
// halfway without the caller seeing a partial effect. On failure out is reset, whatever it held
// before.
bool EffectFile::Parse(const char* text, EffectDesc& out, std::string& error)
{
    error.clear();
    EffectDesc parsed;
    const bool ok = ParseDocument(text, parsed, error);
    out = ok ? std::move(parsed) : EffectDesc{};
    return ok;
}

// Stops at the first error, which leaves one message in error. The element tree lives only as long
// as document, so everything kept is copied into strings of the description.
bool EffectFile::ParseDocument(const char* text, EffectDesc& out, std::string& error)
{
    TiXmlDocument document;
    // Null is parsed as empty text, so it fails with a message like any other text without an
    // Effect element.
    const XmlTextFault fault = ParseXmlText(document, text != nullptr ? text : "");
    if (fault == XmlTextFault::TooDeep)
    {
        error = "line 1: elements nested deeper than " + std::to_string(MAX_XML_DEPTH);
        return false;
    }
    if (fault == XmlTextFault::Malformed)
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
            // Parameters become global uniforms in both shader stages, so two with one name would
            // be declared twice there. The comparison is case-sensitive, as GLSL is.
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
            // Declared inside the loop, so each technique starts with no passes.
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
            // With this check and the one for techniques at the end, code using a parsed effect
            // can count on at least one technique and at least one pass in each.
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
    // Parameters are optional, but an effect without a technique would have nothing to draw with.
    if (out.techniques.empty())
    {
        error = At(root, "the Effect has no Technique");
        return false;
    }
    return true;
}

namespace
{
// Starts both stages alike. The #version line has to come first, since GLSL allows only blanks and
// comments before it. A float4 parameter "tint" becomes "uniform vec4 tint;", the same text in
// both stages, as linking requires matching types.
void AppendCommonPrelude(std::string& out, const EffectDesc& desc)
{
    out += "#version 330 core\n";
    for (const auto& parameter : desc.parameters)
        out += std::string("uniform ") + RowOf(parameter.type).glsl + " " + parameter.name + ";\n";
    out += "uniform vec2 fxTargetSize;\n";
    // Mirrors v and leaves u alone: (0.25, 0.1) becomes (0.25, 0.9).
    out += "vec2 fxTargetUV(vec2 uv) { return vec2(uv.x, 1.0 - uv.y); }\n";
}

// The body goes in unchanged, after everything it may refer to.
void AppendBody(std::string& out, const std::string& body, int line)
{
    // Compile messages then name the effect file's own lines.
    out += "#line " + std::to_string(line > 0 ? line : 1) + "\n";
    out += body;
    // Ends the last line of the body, so that a closing // comment or a directive cannot swallow
    // the text appended after it.
    out += "\n";
}
} // namespace

// Order matters: uniforms and inputs are declared first, then the pass's body, then the generated
// main. The body has to define VertexMain and must not define main itself. Depth is remapped after
// the body has run: with w = 1, z of 0, 0.5 and 1 becomes -1, 0 and 1, and x, y and w pass
// through.
std::string EffectFile::BuildVertexSource(const EffectDesc& desc, const EffectPassDesc& pass)
{
    std::string out;
    AppendCommonPrelude(out, desc);
    // The locations are fixed here, so vertex attributes have to be bound to these same numbers.
    // An input the body does not use may stay unread.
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

// Unlike the vertex stage, nothing follows the body: it defines main itself and writes its result
// to fxColor.
std::string EffectFile::BuildFragmentSource(const EffectDesc& desc, const EffectPassDesc& pass)
{
    std::string out;
    AppendCommonPrelude(out, desc);
    // gl_FragCoord lies at pixel centres, so on a target 100 pixels wide the first column gives
    // 0.5 / 100 = 0.005. fxTargetSize therefore has to be set to the size of the current target
    // before drawing.
    out += "layout(location = 0) out vec4 fxColor;\n"
           "vec2 fxScreenUV() { return gl_FragCoord.xy / fxTargetSize; }\n";
    AppendBody(out, pass.fragmentSource, pass.fragmentLine);
    return out;
}
