<Effect><Technique name="T"><Pass><State blend="sideways"/></Pass></Technique></Effect>
