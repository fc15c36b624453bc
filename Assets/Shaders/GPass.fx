<?xml version="1.0"?>
<!-- Geometry pass: view-space normal in rgb, linear depth (view distance / far) in alpha. -->
<Effect>
  <Parameter name="gModel" type="float4x4"/>
  <Parameter name="gViewProj" type="float4x4"/>
  <Parameter name="gModelView" type="float4x4"/>
  <Parameter name="gView" type="float4x4"/>
  <Parameter name="gDiffuse" type="texture" filter="linear" address="wrap"/>
  <Parameter name="gEmissive" type="texture" filter="linear" address="wrap"/>
  <Parameter name="gNormalMap" type="texture" filter="linear" address="wrap"/>
  <Parameter name="gDynamicEmissive" type="texture" filter="linear" address="wrap"/>
  <Parameter name="gFar" type="float">500</Parameter>
  <Parameter name="gNear" type="float">0.5</Parameter>
  <Parameter name="gTiling" type="float2">1 1</Parameter>
  <Parameter name="gIsLit" type="float">0</Parameter>
  <Parameter name="AlphaModifier" type="float">1</Parameter>
  <Parameter name="gSpecularColor" type="float3">0 0 0</Parameter>
  <Parameter name="gDynamicEmissiveColor" type="float3">0 0 0</Parameter>
  <Parameter name="gTime" type="float">0</Parameter>
  <Technique name="DrawGeometry">
    <Pass name="Unmapped">
      <State depthTest="true" depthWrite="true" depthFunc="lessequal" blend="none" cull="none"/>
      <VertexShader><![CDATA[
out vec3 vNormal;
out float vDepth;
vec4 VertexMain()
{
    vec4 world = gModel * vec4(inPosition, 1.0);
    vNormal = (gModelView * vec4(inNormal, 0.0)).xyz;
    vDepth = -(gModelView * vec4(inPosition, 1.0)).z / gFar;
    return gViewProj * world;
}
]]></VertexShader>
      <FragmentShader><![CDATA[
in vec3 vNormal;
in float vDepth;
void main()
{
    vec3 n = vNormal;
    float len = length(n);
    fxColor = vec4(len > 0.0 ? n / len : vec3(0.0), vDepth);
}
]]></FragmentShader>
    </Pass>
    <Pass name="NormalMapped">
      <State depthTest="true" depthWrite="true" depthFunc="lessequal" blend="none" cull="none"/>
      <VertexShader><![CDATA[
out vec3 vNormal;
out vec3 vTangent;
out vec2 vUV;
out float vDepth;
vec4 VertexMain()
{
    vec4 world = gModel * vec4(inPosition, 1.0);
    vNormal = (gModelView * vec4(inNormal, 0.0)).xyz;
    // Meshes carry no tangents: take the one that follows u on a surface facing up.
    vTangent = (gModelView * vec4(1.0, 0.0, 0.0, 0.0)).xyz;
    vUV = inTexCoord * gTiling;
    vDepth = -(gModelView * vec4(inPosition, 1.0)).z / gFar;
    return gViewProj * world;
}
]]></VertexShader>
      <FragmentShader><![CDATA[
in vec3 vNormal;
in vec3 vTangent;
in vec2 vUV;
in float vDepth;
void main()
{
    vec3 n = normalize(vNormal);
    vec3 t = vTangent - n * dot(n, vTangent);
    t = length(t) > 1e-5 ? normalize(t) : vec3(0.0);
    vec3 b = cross(n, t);
    vec3 m = texture(gNormalMap, vUV).xyz * 2.0 - 1.0;
    vec3 mapped = t * m.x + b * m.y + n * m.z;
    float len = length(mapped);
    fxColor = vec4(len > 0.0 ? mapped / len : n, vDepth);
}
]]></FragmentShader>
    </Pass>
  </Technique>
</Effect>
