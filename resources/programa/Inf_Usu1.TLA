<?xml version="1.0" encoding="UTF-8"?>
<report name="Inf_Usu1.TLA" source="Alumnos" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="15" top="10" right="15" bottom="10"/>
  <font family="Arial" size="8"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Titulo" database="C:\TAV32P" table="TemIUsu0"/>
  <dataset name="Alumnos" database="C:\TAV32P" table="TemIUsu1" tag="PARADA_M"/>
  <band kind="pageHeader" height="27">
    <field x="0" y="0" width="130" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="130" y="0.5" width="50" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="8" width="180" height="7" text="Alumnos Usuarios de Servicios" size="13" bold="true" align="center"/>
    <expression x="0" y="16" width="180" height="5" size="10" align="center" text="TRIM(Titulo.TITULO) + '   ' + IIF(TRIM(Titulo.TURNO) = '', '', 'Turno: ' + TRIM(Titulo.TURNO) + '   ') + 'Nivel: ' + TRIM(Titulo.NIVEL) + IIF(TRIM(Titulo.CURSO) = '', '', '   Curso: ' + TRIM(Titulo.CURSO))"/>
    <line x="0" y="22.5" width="180" height="0" penWidth="0.4"/>
  </band>
  <band kind="columnHeader" height="6">
    <label x="0" y="0.5" width="45" height="4.5" text="Parada mañana" bold="true"/>
    <label x="46" y="0.5" width="9" height="4.5" text="Ruta" bold="true"/>
    <label x="56" y="0.5" width="56" height="4.5" text="Alumno/a" bold="true"/>
    <label x="113" y="0.5" width="10" height="4.5" text="Nivel" bold="true"/>
    <label x="124" y="0.5" width="6" height="4.5" text="Cur." bold="true"/>
    <label x="131" y="0.5" width="6" height="4.5" text="Gr." bold="true"/>
    <label x="138" y="0.5" width="9" height="4.5" text="Ruta T." bold="true"/>
    <label x="148" y="0.5" width="32" height="4.5" text="Parada tarde" bold="true"/>
    <line x="0" y="5.5" width="180" height="0" penWidth="0.2"/>
  </band>
  <band kind="detail" height="4.8">
    <field x="0" y="0" width="45" height="4.5" text="PARADA_M" clip="true"/>
    <field x="46" y="0" width="9" height="4.5" text="RUTA_M" clip="true"/>
    <field x="56" y="0" width="56" height="4.5" text="NOMBRE" clip="true"/>
    <field x="113" y="0" width="10" height="4.5" text="NIVEL" clip="true"/>
    <field x="124" y="0" width="6" height="4.5" text="CURSO" clip="true"/>
    <field x="131" y="0" width="6" height="4.5" text="GRUPO" clip="true"/>
    <field x="138" y="0" width="9" height="4.5" text="RUTA_T" clip="true"/>
    <field x="148" y="0" width="32" height="4.5" text="PARADA_T" clip="true"/>
  </band>
  <band kind="summary" height="8">
    <line x="0" y="1" width="180" height="0" penWidth="0.2"/>
    <expression x="0" y="2.5" width="100" height="5" bold="true" text="'Total: ' + ALLTRIM(STR(COUNT())) + ' alumnos'"/>
  </band>
  <band kind="pageFooter" height="7">
    <expression x="0" y="2" width="180" height="4.5" size="7" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
