#pragma once

#include <string>

/// Compiles and links a GLSL program of a vertex and a fragment stage, for the GL classes of this
/// folder (effect passes, text). The stages are deleted once linked; a failure deletes what it made
/// and keeps the driver's log on one line for the caller's message. Needs a current context.
class OGLProgram
{
public:
    /// The step a build failed at.
    enum class Step
    {
        Vertex,
        Fragment,
        Link,
    };

    /// The linked program's name; 0 when a step fails, with that step and the driver's log.
    static unsigned Build(const char* vertexSource, const char* fragmentSource, Step& failedStep, std::string& log);
    /// "vertex shader", "fragment shader" or "link".
    static const char* StepName(Step step);
};
