<?xml version="1.0" encoding="UTF-8"?>
<report name="Inf_AluTrasp.TLA" source="Pasados" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="12" top="10" right="12" bottom="10"/>
  <font family="Arial" size="8"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Pasados" database="C:\TAV32P" table="TempAluPasados" tag="TNCG"/>
  <band kind="pageHeader" height="26">
    <field x="0" y="0" width="130" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="130" y="0.5" width="56" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="8" width="186" height="7" text="Alumnos traspasados a otro Centro" size="13" bold="true" align="center"/>
    <expression x="0" y="15" width="186" height="5" size="9" align="center" text="'Destino: ' + TRIM(CENTRODEST) + '   Año: ' + ALLTRIM(STR(ANODEST))"/>
    <label x="0" y="21" width="14" height="4.5" text="Exped." bold="true"/>
    <label x="16" y="21" width="80" height="4.5" text="Alumno/a" bold="true"/>
    <label x="98" y="21" width="30" height="4.5" text="Grupo de origen" bold="true"/>
    <label x="130" y="21" width="56" height="4.5" text="Resultado" bold="true"/>
    <line x="0" y="25.5" width="186" height="0" penWidth="0.3"/>
  </band>
  <band kind="detail" height="5">
    <field x="0" y="0.5" width="14" height="4" text="NEXPED"/>
    <field x="16" y="0.5" width="80" height="4" text="NOMBRE" clip="true"/>
    <expression x="98" y="0.5" width="30" height="4" text="TRIM(TURNO) + ' ' + TRIM(NIVEL) + ' ' + TRIM(CURSO) + ' ' + TRIM(GRUPO)"/>
    <field x="130" y="0.5" width="56" height="4" text="RESULTADO" clip="true"/>
  </band>
  <band kind="summary" height="8">
    <line x="0" y="1" width="186" height="0" penWidth="0.3"/>
    <expression x="0" y="2.5" width="186" height="4.5" bold="true" text="'Total de alumnos: ' + ALLTRIM(STR(COUNT()))"/>
  </band>
  <band kind="pageFooter" height="7">
    <expression x="0" y="2" width="186" height="4.5" size="7" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
