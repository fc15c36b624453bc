<Effect>
  <Parameter name="gTint" type="float4">1, 0.5, 0 1</Parameter>
  <Parameter name="gMap" type="texture" filter="point" address="mirror"/>
  <Parameter name="gWorld" type="float4x4"/>
  <Technique name="T">
    <Pass name="P">
      <State depthTest="false" depthWrite="false" depthFunc="greaterequal" blend="alphaadditive" cull="ccw" colorWrite="rb"/>
      <VertexShader><![CDATA[
vec4 VertexMain() { return gWorld * vec4(inPosition, 1.0); }
]]></VertexShader>
      <FragmentShader><![CDATA[
void main() { fxColor = gTint * texture(gMap, fxScreenUV()); }
]]></FragmentShader>
    </Pass>
  </Technique>
</Effect>
