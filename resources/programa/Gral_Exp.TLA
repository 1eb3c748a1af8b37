<?xml version="1.0" encoding="UTF-8"?>
<report name="Gral_Exp.TLA" source="Expedientes" printIfEmpty="false">
  <page paper="A4" orientation="landscape" left="12" top="10" right="12" bottom="10"/>
  <font family="Arial" size="8"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Expedientes" database="C:\TAV32P" table="Temp_Exp" tag="EXPED"/>
  <band kind="pageHeader" height="22">
    <field x="0" y="0" width="200" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="200" y="0.5" width="73" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="8" width="273" height="7" text="Libro de Registro de Expedientes" size="14" bold="true" align="center"/>
    <line x="0" y="18" width="273" height="0" penWidth="0.4"/>
  </band>
  <band kind="columnHeader" height="6">
    <label x="0" y="0.5" width="18" height="4.5" text="Nº Exped." bold="true"/>
    <label x="20" y="0.5" width="95" height="4.5" text="Apellidos y nombre" bold="true"/>
    <label x="117" y="0.5" width="22" height="4.5" text="D.N.I." bold="true"/>
    <label x="141" y="0.5" width="14" height="4.5" text="Nivel" bold="true"/>
    <label x="156" y="0.5" width="10" height="4.5" text="Curso" bold="true"/>
    <label x="167" y="0.5" width="10" height="4.5" text="Grupo" bold="true"/>
    <label x="178" y="0.5" width="95" height="4.5" text="Centro de procedencia" bold="true"/>
    <line x="0" y="5.5" width="273" height="0" penWidth="0.2"/>
  </band>
  <band kind="detail" height="4.8">
    <expression x="0" y="0" width="18" height="4.5" text="ALLTRIM(STR(EXPED))"/>
    <expression x="20" y="0" width="95" height="4.5" text="TRIM(APELLIDO1) + ' ' + TRIM(APELLIDO2) + ', ' + TRIM(NOMBRE)" clip="true"/>
    <field x="117" y="0" width="22" height="4.5" text="DNI"/>
    <field x="141" y="0" width="14" height="4.5" text="NIVEL"/>
    <field x="156" y="0" width="10" height="4.5" text="CURSO"/>
    <field x="167" y="0" width="10" height="4.5" text="GRUPO"/>
    <field x="178" y="0" width="95" height="4.5" text="CENTROPROC" clip="true"/>
  </band>
  <band kind="summary" height="8">
    <line x="0" y="1" width="273" height="0" penWidth="0.2"/>
    <expression x="0" y="2.5" width="100" height="5" bold="true" text="'Total: ' + ALLTRIM(STR(COUNT())) + ' expedientes'"/>
  </band>
  <band kind="pageFooter" height="7">
    <expression x="0" y="2" width="273" height="4.5" size="7" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
