<?xml version="1.0"?>
<!-- Separable Gaussian blur of the quarter-size scene: horizontal, then vertical. -->
<Effect>
  <Parameter name="gDimensions" type="float4">1 1 0 0</Parameter>
  <Parameter name="gPostBuffer0" type="texture" filter="linear" address="clamp"/>
  <Technique name="Blur">
    <Pass name="Horizontal">
      <State depthTest="false" depthWrite="false" blend="none" cull="none"/>
      <VertexShader><![CDATA[
vec4 VertexMain()
{
    return vec4(inPosition.xy * 2.0, 0.0, 1.0);
}
]]></VertexShader>
      <FragmentShader><![CDATA[
const float WEIGHTS[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
void main()
{
    vec2 uv = fxScreenUV();
    vec2 size = max(gDimensions.xy, vec2(1.0));
    vec2 step = vec2(1.0, 0.0) / size;
    vec4 sum = texture(gPostBuffer0, uv) * WEIGHTS[0];
    for (int i = 1; i < 5; ++i)
    {
        sum += texture(gPostBuffer0, uv + step * float(i)) * WEIGHTS[i];
        sum += texture(gPostBuffer0, uv - step * float(i)) * WEIGHTS[i];
    }
    fxColor = sum;
}
]]></FragmentShader>
    </Pass>
    <Pass name="Vertical">
      <State depthTest="false" depthWrite="false" blend="none" cull="none"/>
      <VertexShader><![CDATA[
vec4 VertexMain()
{
    return vec4(inPosition.xy * 2.0, 0.0, 1.0);
}
]]></VertexShader>
      <FragmentShader><![CDATA[
const float WEIGHTS[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
void main()
{
    vec2 uv = fxScreenUV();
    vec2 size = max(gDimensions.xy, vec2(1.0));
    vec2 step = vec2(0.0, 1.0) / size;
    vec4 sum = texture(gPostBuffer0, uv) * WEIGHTS[0];
    for (int i = 1; i < 5; ++i)
    {
        sum += texture(gPostBuffer0, uv + step * float(i)) * WEIGHTS[i];
        sum += texture(gPostBuffer0, uv - step * float(i)) * WEIGHTS[i];
    }
    fxColor = sum;
}
]]></FragmentShader>
    </Pass>
  </Technique>
</Effect>
