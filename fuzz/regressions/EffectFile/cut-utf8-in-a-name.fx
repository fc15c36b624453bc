<?xml version="1.0"?>
<!-- Comp" type="float">1</Parameter>
  <Parameter name="gDynamicDiffuseColor" type="float3">1 1 1</Parameter>
  <Technique name=ositated light, <?xml veaccumulated light, plus specula, and emissive, into the scene. -->
<Effect>
  ameterplus specular andòòò>
  <Parameter name="gHDR" type="floaòòòòòòò