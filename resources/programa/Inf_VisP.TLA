<?xml version="1.0" encoding="UTF-8"?>
<report name="Inf_VisP.TLA" source="Visitas" printIfEmpty="true">
  <page paper="A4" orientation="landscape" left="12" top="12" right="12" bottom="12"/>
  <font family="Arial" size="9"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Cabecera" database="C:\TAV32P" table="TempViP0"/>
  <dataset name="Visitas" database="C:\TAV32P" table="TempViP1" tag="DIAHORA"/>
  <band kind="pageHeader" height="24">
    <field x="0" y="0" width="180" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="180" y="0.5" width="93" height="5" text="'Fecha: ' + DTOC(DATE)" align="right"/>
    <label x="0" y="8" width="273" height="7" text="Entrevistas del profesor/a" size="14" bold="true" align="center"/>
    <expression x="0" y="15" width="273" height="5" align="center" bold="true" text="ALLTRIM(Cabecera.PROFE)"/>
    <line x="0" y="21.5" width="273" height="0" penWidth="0.4"/>
  </band>
  <band kind="columnHeader" height="8">
    <label x="0" y="1" width="20" height="5" text="Día" bold="true"/>
    <label x="21" y="1" width="11" height="5" text="Hora" bold="true"/>
    <label x="33" y="1" width="11" height="5" text="Nº Vis." bold="true"/>
    <label x="45" y="1" width="11" height="5" text="Desp." bold="true"/>
    <label x="57" y="1" width="24" height="5" text="Solicitante" bold="true"/>
    <label x="82" y="1" width="14" height="5" text="Exped." bold="true"/>
    <label x="97" y="1" width="24" height="5" text="Grupo" bold="true"/>
    <label x="122" y="1" width="70" height="5" text="Alumno/a" bold="true"/>
    <label x="193" y="1" width="80" height="5" text="Resultado" bold="true"/>
    <line x="0" y="6.5" width="273" height="0" penWidth="0.3"/>
  </band>
  <band kind="detail" height="5.5" stretch="true">
    <expression x="0" y="0.5" width="20" height="4.5" text="DTOC(DIA)"/>
    <field x="21" y="0.5" width="11" height="4.5" text="HORA"/>
    <field x="33" y="0.5" width="11" height="4.5" text="NUM_VISITA"/>
    <field x="45" y="0.5" width="11" height="4.5" text="ID_DESPACHO"/>
    <field x="57" y="0.5" width="24" height="4.5" text="SOLICITANTE"/>
    <field x="82" y="0.5" width="14" height="4.5" text="EXPED"/>
    <expression x="97" y="0.5" width="24" height="4.5" text="TURNO + ' ' + ALLTRIM(NIVEL) + ' ' + ALLTRIM(CURSO) + ' ' + ALLTRIM(GRUPO)"/>
    <field x="122" y="0.5" width="70" height="4.5" text="NOMBRE"/>
    <memo x="193" y="0.5" width="80" height="4.5" text="RESULTADO" stretch="true"/>
  </band>
  <band kind="summary" height="10">
    <line x="0" y="1" width="273" height="0" penWidth="0.3"/>
    <expression x="0" y="3" width="180" height="5" bold="true" text="'Visitas: ' + ALLTRIM(STR(COUNT()))"/>
  </band>
  <band kind="pageFooter" height="8">
    <expression x="0" y="2.5" width="273" height="5" size="8" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
