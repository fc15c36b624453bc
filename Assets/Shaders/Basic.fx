<?xml version="1.0"?>
<!-- Composite: albedo times the accumulated light, plus specular and emissive, into the scene. -->
<Effect>
  <Parameter name="gDiffuse" type="texture" filter="linear" address="wrap"/>
  <Parameter name="gEmissive" type="texture" filter="linear" address="wrap"/>
  <Parameter name="gSpecular" type="texture" filter="linear" address="wrap"/>
  <Parameter name="gNormalMap" type="texture" filter="linear" address="wrap"/>
  <Parameter name="gDynamicEmissive" type="texture" filter="linear" address="wrap"/>
  <Parameter name="gModel" type="float4x4"/>
  <Parameter name="gViewProj" type="float4x4"/>
  <Parameter name="gLBuffer" type="texture" filter="point" address="clamp"/>
  <Parameter name="gModelView" type="float4x4"/>
  <Parameter name="gDimensions" type="float4">1 1 0.5 0.5</Parameter>
  <Parameter name="gFar" type="float">500</Parameter>
  <Parameter name="gNear" type="float">0.5</Parameter>
  <Parameter name="gTiling" type="float2">1 1</Parameter>
  <Parameter name="gIsLit" type="float">0</Parameter>
  <Parameter name="AlphaModifier" type="float">1</Parameter>
  <Parameter name="gSpecularColor" type="float3">0 0 0</Parameter>
  <Parameter name="gDynamicEmissiveColor" type="float3">0 0 0</Parameter>
  <Parameter name="gTime" type="float">0</Parameter>
  <Parameter name="gHDR" type="float">1</Parameter>
  <Parameter name="gDynamicDiffuseColor" type="float3">1 1 1</Parameter>
  <Parameter name="gKeepSeeThrough" type="float">0</Parameter>
  <Technique name="Basic">
    <!-- The ground whole, and the opaque part of the shields and the alpha list, writing depth. Their
         see-through part waits for the last pass, after the opaque lists: drawn here, it would hide
         what lies behind or inside it. The ground is not drawn again, so it keeps its see-through
         part here (gKeepSeeThrough 1 while it is drawn). -->
    <Pass name="GroundShieldsAlpha">
      <State depthTest="true" depthWrite="true" depthFunc="lessequal" blend="alpha" cull="none"/>
      <VertexShader><![CDATA[
out vec2 vUV;
vec4 VertexMain()
{
    vUV = inTexCoord * gTiling;
    return gViewProj * (gModel * vec4(inPosition, 1.0));
}
]]></VertexShader>
      <FragmentShader><![CDATA[
in vec2 vUV;
vec3 Lit(vec3 albedo, float isLit)
{
    // gIsLit is inverted: 1 means the surface ignores the lights.
    if (isLit > 0.5)
        return albedo;
    vec4 light = texture(gLBuffer, fxScreenUV());
    return albedo * light.rgb + gSpecularColor * light.a;
}

void main()
{
    vec4 albedo = texture(gDiffuse, vUV);
    float alpha = albedo.a * AlphaModifier;
    if (alpha < 1.0 && gKeepSeeThrough == 0.0)
        discard;
    // Shields set a zero dynamic emissive colour, so only the ground and alpha objects glow.
    vec3 color = Lit(albedo.rgb, gIsLit) + texture(gEmissive, vUV).rgb +
                 texture(gDynamicEmissive, vUV).rgb * gDynamicEmissiveColor;
    fxColor = vec4(color, alpha);
}
]]></FragmentShader>
    </Pass>
    <Pass name="Sprites">
      <State depthTest="true" depthWrite="true" depthFunc="lessequal" blend="alpha" cull="none"/>
      <VertexShader><![CDATA[
out vec2 vUV;
vec4 VertexMain()
{
    vUV = inTexCoord * vec2(1.0);
    return gViewProj * (gModel * vec4(inPosition, 1.0));
}
]]></VertexShader>
      <FragmentShader><![CDATA[
in vec2 vUV;
void main()
{
    // Sprites are unlit: the light buffer under a sprite belongs to whatever surface the geometry
    // pass drew there (or to nothing, and reads black), and that surface's highlight would wash
    // the sprite out. A sprite shows its texture tinted by its diffuse colour, with its emissive
    // layers on top; its specular colour takes no part.
    vec4 albedo = texture(gDiffuse, vUV);
    vec3 color = albedo.rgb * gDynamicDiffuseColor + texture(gEmissive, vUV).rgb +
                 texture(gDynamicEmissive, vUV).rgb * gDynamicEmissiveColor;
    fxColor = vec4(color, albedo.a * AlphaModifier);
}
]]></FragmentShader>
    </Pass>
    <Pass name="Opaque">
      <State depthTest="true" depthWrite="true" depthFunc="lessequal" blend="none" cull="none"/>
      <VertexShader><![CDATA[
out vec2 vUV;
vec4 VertexMain()
{
    vUV = inTexCoord * gTiling;
    return gViewProj * (gModel * vec4(inPosition, 1.0));
}
]]></VertexShader>
      <FragmentShader><![CDATA[
in vec2 vUV;
vec3 Lit(vec3 albedo, float isLit)
{
    // gIsLit is inverted: 1 means the surface ignores the lights.
    if (isLit > 0.5)
        return albedo;
    vec4 light = texture(gLBuffer, fxScreenUV());
    return albedo * light.rgb + gSpecularColor * light.a;
}

void main()
{
    vec4 albedo = texture(gDiffuse, vUV);
    vec3 color = Lit(albedo.rgb, gIsLit) + texture(gEmissive, vUV).rgb +
                 texture(gDynamicEmissive, vUV).rgb * gDynamicEmissiveColor;
    fxColor = vec4(color, 1.0);
}
]]></FragmentShader>
    </Pass>
    <!-- The see-through part of the shields and the alpha list, blended over everything drawn
         before, writing no depth. -->
    <Pass name="ShieldsAlphaAgain">
      <State depthTest="true" depthWrite="false" depthFunc="lessequal" blend="alpha" cull="none"/>
      <VertexShader><![CDATA[
out vec2 vUV;
vec4 VertexMain()
{
    vUV = inTexCoord * gTiling;
    return gViewProj * (gModel * vec4(inPosition, 1.0));
}
]]></VertexShader>
      <FragmentShader><![CDATA[
in vec2 vUV;
vec3 Lit(vec3 albedo, float isLit)
{
    // gIsLit is inverted: 1 means the surface ignores the lights.
    if (isLit > 0.5)
        return albedo;
    vec4 light = texture(gLBuffer, fxScreenUV());
    return albedo * light.rgb + gSpecularColor * light.a;
}

void main()
{
    vec4 albedo = texture(gDiffuse, vUV);
    float alpha = albedo.a * AlphaModifier;
    if (alpha >= 1.0)
        discard;
    // Shields set a zero dynamic emissive colour, so only alpha objects glow.
    vec3 color = Lit(albedo.rgb, gIsLit) + texture(gEmissive, vUV).rgb +
                 texture(gDynamicEmissive, vUV).rgb * gDynamicEmissiveColor;
    fxColor = vec4(color, alpha);
}
]]></FragmentShader>
    </Pass>
  </Technique>
</Effect>
