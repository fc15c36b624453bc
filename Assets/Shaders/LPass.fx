<?xml version="1.0"?>
<!-- Light accumulation: diffuse light in rgb, specular in alpha, added up over all lights. -->
<Effect>
  <Parameter name="gNear" type="float">0.5</Parameter>
  <Parameter name="gFar" type="float">500</Parameter>
  <Parameter name="gDiffuse" type="texture" filter="linear" address="wrap"/>
  <Parameter name="gViewProj" type="float4x4"/>
  <Parameter name="gGBuffer" type="texture" filter="point" address="clamp"/>
  <Parameter name="gModelView" type="float4x4"/>
  <Parameter name="gModel" type="float4x4"/>
  <Parameter name="gProj" type="float4x4"/>
  <Parameter name="gDimensions" type="float4">1 1 0.5 0.5</Parameter>
  <Parameter name="gColor" type="float3">0 0 0</Parameter>
  <Parameter name="gMax" type="float">1</Parameter>
  <Parameter name="gMin" type="float">0</Parameter>
  <Parameter name="gLightPos_cam" type="float4">0 0 0 1</Parameter>
  <Parameter name="gLightDir_cam" type="float4">0 0 0 0</Parameter>
  <Parameter name="gSpecularFactor" type="float">16</Parameter>
  <Parameter name="gSpecularScalar" type="float">0</Parameter>
  <Parameter name="gTime" type="float">0</Parameter>
  <Technique name="AccumulateLights">
    <Pass name="Directional">
      <State depthTest="false" depthWrite="false" blend="additive" cull="none"/>
      <VertexShader><![CDATA[
vec4 VertexMain()
{
    return vec4(inPosition.xy * 2.0, 0.0, 1.0);
}
]]></VertexShader>
      <FragmentShader><![CDATA[
// The view-space point and normal of this pixel; false where the geometry pass drew nothing.
bool ReadSurface(out vec3 position, out vec3 normal)
{
    vec4 g = texture(gGBuffer, fxScreenUV());
    normal = g.xyz;
    if (dot(normal, normal) < 0.25)
        return false;
    normal = normalize(normal);
    float viewZ = -g.w * gFar;
    vec2 ndc = fxScreenUV() * 2.0 - 1.0;
    // Row-vector projection uploaded as is: gProj[0][0] and gProj[1][1] are the x and y scales.
    position = vec3(ndc.x * -viewZ / gProj[0][0], ndc.y * -viewZ / gProj[1][1], viewZ);
    return true;
}

vec4 Shade(vec3 position, vec3 normal, vec3 toLight, vec3 color)
{
    float diffuse = max(dot(normal, toLight), 0.0);
    vec3 halfway = normalize(toLight + normalize(-position));
    float specular = diffuse > 0.0 ? pow(max(dot(normal, halfway), 0.0), max(gSpecularFactor, 1.0)) * gSpecularScalar : 0.0;
    return vec4(color * diffuse, specular);
}

// 1 inside gMin, falling to 0 at gMax.
float Falloff(float distance)
{
    float range = max(gMax - gMin, 1e-4);
    return clamp((gMax - distance) / range, 0.0, 1.0);
}

void main()
{
    vec3 p, n;
    if (!ReadSurface(p, n))
        discard;
    vec3 toLight = gLightPos_cam.xyz;
    float len = length(toLight);
    fxColor = len > 0.0 ? Shade(p, n, toLight / len, gColor) : vec4(0.0);
}
]]></FragmentShader>
    </Pass>
    <Pass name="Point">
      <State depthTest="false" depthWrite="false" blend="additive" cull="none"/>
      <VertexShader><![CDATA[
vec4 VertexMain()
{
    return gViewProj * (gModel * vec4(inPosition, 1.0));
}
]]></VertexShader>
      <FragmentShader><![CDATA[
// The view-space point and normal of this pixel; false where the geometry pass drew nothing.
bool ReadSurface(out vec3 position, out vec3 normal)
{
    vec4 g = texture(gGBuffer, fxScreenUV());
    normal = g.xyz;
    if (dot(normal, normal) < 0.25)
        return false;
    normal = normalize(normal);
    float viewZ = -g.w * gFar;
    vec2 ndc = fxScreenUV() * 2.0 - 1.0;
    // Row-vector projection uploaded as is: gProj[0][0] and gProj[1][1] are the x and y scales.
    position = vec3(ndc.x * -viewZ / gProj[0][0], ndc.y * -viewZ / gProj[1][1], viewZ);
    return true;
}

vec4 Shade(vec3 position, vec3 normal, vec3 toLight, vec3 color)
{
    float diffuse = max(dot(normal, toLight), 0.0);
    vec3 halfway = normalize(toLight + normalize(-position));
    float specular = diffuse > 0.0 ? pow(max(dot(normal, halfway), 0.0), max(gSpecularFactor, 1.0)) * gSpecularScalar : 0.0;
    return vec4(color * diffuse, specular);
}

// 1 inside gMin, falling to 0 at gMax.
float Falloff(float distance)
{
    float range = max(gMax - gMin, 1e-4);
    return clamp((gMax - distance) / range, 0.0, 1.0);
}

void main()
{
    if (gl_FrontFacing)
        discard;
    vec3 p, n;
    if (!ReadSurface(p, n))
        discard;
    vec3 toLight = gLightPos_cam.xyz - p;
    float distance = length(toLight);
    float f = Falloff(distance);
    if (f <= 0.0 || distance <= 0.0)
        discard;
    fxColor = Shade(p, n, toLight / distance, gColor) * f;
}
]]></FragmentShader>
    </Pass>
    <Pass name="Cylinder">
      <State depthTest="false" depthWrite="false" blend="additive" cull="none"/>
      <VertexShader><![CDATA[
vec4 VertexMain()
{
    return gViewProj * (gModel * vec4(inPosition, 1.0));
}
]]></VertexShader>
      <FragmentShader><![CDATA[
// The view-space point and normal of this pixel; false where the geometry pass drew nothing.
bool ReadSurface(out vec3 position, out vec3 normal)
{
    vec4 g = texture(gGBuffer, fxScreenUV());
    normal = g.xyz;
    if (dot(normal, normal) < 0.25)
        return false;
    normal = normalize(normal);
    float viewZ = -g.w * gFar;
    vec2 ndc = fxScreenUV() * 2.0 - 1.0;
    // Row-vector projection uploaded as is: gProj[0][0] and gProj[1][1] are the x and y scales.
    position = vec3(ndc.x * -viewZ / gProj[0][0], ndc.y * -viewZ / gProj[1][1], viewZ);
    return true;
}

vec4 Shade(vec3 position, vec3 normal, vec3 toLight, vec3 color)
{
    float diffuse = max(dot(normal, toLight), 0.0);
    vec3 halfway = normalize(toLight + normalize(-position));
    float specular = diffuse > 0.0 ? pow(max(dot(normal, halfway), 0.0), max(gSpecularFactor, 1.0)) * gSpecularScalar : 0.0;
    return vec4(color * diffuse, specular);
}

// 1 inside gMin, falling to 0 at gMax.
float Falloff(float distance)
{
    float range = max(gMax - gMin, 1e-4);
    return clamp((gMax - distance) / range, 0.0, 1.0);
}

void main()
{
    if (gl_FrontFacing)
        discard;
    vec3 p, n;
    if (!ReadSurface(p, n))
        discard;
    // The light is the segment from centre - axis to centre + axis.
    vec3 centre = gLightPos_cam.xyz;
    vec3 axis = gLightDir_cam.xyz;
    float axisLength2 = dot(axis, axis);
    float t = axisLength2 > 0.0 ? clamp(dot(p - centre, axis) / axisLength2, -1.0, 1.0) : 0.0;
    vec3 toLight = centre + axis * t - p;
    float distance = length(toLight);
    float f = Falloff(distance);
    if (f <= 0.0 || distance <= 0.0)
        discard;
    fxColor = Shade(p, n, toLight / distance, gColor) * f;
}
]]></FragmentShader>
    </Pass>
  </Technique>
</Effect>
