<?xml version="1.0"?>
<!-- Resamples a render target into one of another size: each pixel reads the source where it lies
     on the screen, and the bilinear filter averages the pixels it covers. -->
<Effect>
  <Parameter name="gPostBuffer0" type="texture" filter="linear" address="clamp"/>
  <Parameter name="gDimensions" type="float4">1 1 0 0</Parameter>
  <Parameter name="gOldDimensions" type="float4">1 1 0 0</Parameter>
  <Technique name="DownUp">
    <Pass name="Resample">
      <State depthTest="false" depthWrite="false" blend="none" cull="none"/>
      <VertexShader><![CDATA[
vec4 VertexMain()
{
    return vec4(inPosition.xy * 2.0, 0.0, 1.0);
}
]]></VertexShader>
      <FragmentShader><![CDATA[
void main()
{
    fxColor = texture(gPostBuffer0, fxScreenUV());
}
]]></FragmentShader>
    </Pass>
  </Technique>
</Effect>
