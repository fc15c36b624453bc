<?xml version="1.0"?>
<!-- Onto the back buffer: the scene plus its bloom, then the overlays (hints, UI quads). -->
<Effect>
  <Parameter name="gSpecular" type="texture" filter="linear" address="clamp"/>
  <Parameter name="gDimensions" type="float4">1 1 0.5 0.5</Parameter>
  <Parameter name="gModel" type="float4x4"/>
  <Parameter name="AlphaModifier" type="float">1</Parameter>
  <Parameter name="gTime" type="float">0</Parameter>
  <Parameter name="gPostBuffer0" type="texture" filter="linear" address="clamp"/>
  <Parameter name="gHDR" type="float">1</Parameter>
  <Technique name="Post">
    <Pass name="SceneAndBloom">
      <State depthTest="false" depthWrite="false" blend="none" cull="none"/>
      <VertexShader><![CDATA[
vec4 VertexMain()
{
    return vec4((gModel * vec4(inPosition, 1.0)).xy * 2.0, 0.0, 1.0);
}
]]></VertexShader>
      <FragmentShader><![CDATA[
const float BLOOM_THRESHOLD = 1.0;
const float BLOOM_STRENGTH = 0.6;
void main()
{
    vec2 uv = fxScreenUV();
    vec3 scene = texture(gSpecular, uv).rgb;
    // Only light beyond full brightness glows, so colours up to white stay as they are.
    vec3 bloom = gHDR > 0.5 ? max(texture(gPostBuffer0, uv).rgb - BLOOM_THRESHOLD, 0.0) * BLOOM_STRENGTH : vec3(0.0);
    fxColor = vec4(clamp(scene + bloom, 0.0, 1.0), 1.0);
}
]]></FragmentShader>
    </Pass>
    <Pass name="Overlays">
      <State depthTest="false" depthWrite="false" blend="alpha" cull="none"/>
      <VertexShader><![CDATA[
out vec2 vUV;
vec4 VertexMain()
{
    vUV = inTexCoord;
    return vec4((gModel * vec4(inPosition, 1.0)).xy * 2.0, 0.0, 1.0);
}
]]></VertexShader>
      <FragmentShader><![CDATA[
in vec2 vUV;
void main()
{
    vec4 color = texture(gSpecular, vUV);
    fxColor = vec4(color.rgb, color.a * AlphaModifier);
}
]]></FragmentShader>
    </Pass>
  </Technique>
</Effect>
