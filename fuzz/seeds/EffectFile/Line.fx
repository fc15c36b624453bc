<?xml version="1.0"?>
<!-- Debug lines in world space, drawn over the finished picture. -->
<Effect>
  <Parameter name="gViewProj" type="float4x4"/>
  <Parameter name="gTime" type="float">0</Parameter>
  <Technique name="Line">
    <Pass name="Lines">
      <State depthTest="false" depthWrite="false" blend="none" cull="none"/>
      <VertexShader><![CDATA[
out vec3 vColor;
vec4 VertexMain()
{
    vColor = inColor;
    return gViewProj * vec4(inPosition, 1.0);
}
]]></VertexShader>
      <FragmentShader><![CDATA[
in vec3 vColor;
void main()
{
    fxColor = vec4(vColor, 1.0);
}
]]></FragmentShader>
    </Pass>
  </Technique>
</Effect>
