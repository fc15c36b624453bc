/*
 * Turns a vertex and a fragment source into one linked GL program, or into 0 with the failed step
 * and a one-line log. Build compiles the vertex stage, then the fragment stage, then links, and
 * stops at the first failure, so the log speaks of a single step. Objects made before a failure
 * are deleted on the way out, and a returned program belongs to the caller. A context must be
 * current throughout.
 */
#include "Platform/Gpu/OGLProgram.h"

#include <epoxy/gl.h>

namespace
{
/// The driver's log on one line.
std::string OneLine(const std::string& log)
{
    // Trailing line ends and spaces go first, so no separator is left dangling: "a\r\nb\n" becomes
    // "a | b".
    size_t end = log.size();
    while (end > 0 && (log[end - 1] == '\n' || log[end - 1] == '\r' || log[end - 1] == ' '))
        --end;
    std::string out;
    for (size_t i = 0; i < end; ++i)
    {
        if (log[i] == '\n')
            out += " | ";
        else if (log[i] != '\r')
            out += log[i];
    }
    return out;
}

// Whether a shader compiled or a program linked (status); when not, its info log on one line, read
// by the getters of its kind.
template<class GetInteger, class GetLog>
bool Succeeded(GLuint name, GLenum status, GetInteger getInteger, GetLog getLog, std::string& log)
{
    GLint ok = GL_FALSE;
    getInteger(name, status, &ok);
    if (ok == GL_TRUE)
        return true;
    GLint length = 0;
    getInteger(name, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so the getter has room for its terminator even when the driver reports no
    // log.
    std::string text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    getLog(name, static_cast<GLsizei>(text.size()), nullptr, text.data());
    // The reported length counts the terminator; going through c_str drops it.
    log = OneLine(text.c_str());
    return false;
}

GLuint CompileStage(GLenum stage, const char* source, std::string& log)
{
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    if (Succeeded(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, log))
        return shader;
    glDeleteShader(shader);
    return 0;
}
} // namespace

unsigned OGLProgram::Build(const char* vertexSource, const char* fragmentSource, Step& failedStep, std::string& log)
{
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, log);
    if (vertex == 0)
    {
        failedStep = Step::Vertex;
        return 0;
    }
    const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (fragment == 0)
    {
        failedStep = Step::Fragment;
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion and goes away with the program, so this is
    // right whether or not the link succeeded.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (Succeeded(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, log))
        return program;
    failedStep = Step::Link;
    glDeleteProgram(program);
    return 0;
}

const char* OGLProgram::StepName(Step step)
{
    switch (step)
    {
    case Step::Vertex:
        return "vertex shader";
    case Step::Fragment:
        return "fragment shader";
    case Step::Link:
        return "link";
    }
    return "link";
}
