<?xml version="1.0" encoding="UTF-8"?>
<report name="Inf_Fot.TLA" source="Alumnos" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="12" top="10" right="12" bottom="10"/>
  <font family="Arial" size="7"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Alumnos" database="C:\TAV32P" table="TempFotos" tag="TNCGAAN"/>
  <dataset name="Fotos" database="TavFotos" table="FOTOS" tag="EXPED" master="Alumnos" masterFields="EXPED" detailFields="EXPED"/>
  <band kind="pageHeader" height="18">
    <field x="0" y="0" width="130" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="130" y="0.5" width="56" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="8" width="186" height="7" text="Hoja de Fotografías" size="13" bold="true" align="center"/>
  </band>
  <group name="Grupo" expression="TNCG" newPage="true">
    <band kind="groupHeader" height="8">
      <expression x="0" y="1" width="186" height="5.5" size="10" bold="true" text="TRIM(NIVEL) + ' ' + TRIM(CURSO) + ' - ' + TRIM(GRUPO) + IIF(TRIM(TURNO) = '', '', '   Turno: ' + TRIM(TURNO))"/>
      <line x="0" y="7" width="186" height="0" penWidth="0.3"/>
    </band>
  </group>
  <band kind="detail" height="46" columns="6" columnSpacing="2" columnOrder="acrossThenDown">
    <image x="2" y="1" width="25" height="32" text="Fotos.FOTO" keepAspect="true" frame="top bottom left right" frameWidth="0.2"/>
    <field x="0" y="34" width="29" height="8" text="NOMBRE" align="center" wordWrap="true" clip="true"/>
    <field x="0" y="42" width="29" height="3.5" text="EXPED" align="center" size="6"/>
  </band>
  <band kind="pageFooter" height="7">
    <expression x="0" y="2" width="186" height="4.5" size="7" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
