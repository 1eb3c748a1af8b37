<?xml version="1.0" encoding="UTF-8"?>
<report name="Inf_AlAc.TLA" source="Alumnos" printIfEmpty="true">
  <page paper="A4" orientation="portrait" left="15" top="10" right="15" bottom="10"/>
  <font family="Arial" size="9"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Titulo" database="C:\TAV32P" table="TempA_A0"/>
  <dataset name="Alumnos" database="C:\TAV32P" table="TempA_A1" tag="TNCGAAN"/>
  <band kind="pageHeader" height="38">
    <field x="0" y="0" width="130" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="130" y="0.5" width="50" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="8" width="180" height="7" text="Alumnos y Actividades" size="14" bold="true" align="center"/>
    <expression x="0" y="16" width="180" height="6" size="12" bold="true" align="center" text="TRIM(Titulo.TITULO)"/>
    <expression x="0" y="23" width="180" height="5" size="9" align="center" text="IIF(Titulo.TIPO = 2, 'Todos los alumnos', IIF(TRIM(Titulo.NIVEL) = '', '', 'Nivel: ' + TRIM(Titulo.NIVEL)) + IIF(TRIM(Titulo.CURSO) = '', '', '   Curso: ' + TRIM(Titulo.CURSO)) + IIF(TRIM(Titulo.GRUPO) = '', '', IIF(Titulo.TIPO = 0, '   Grupo: ' + TRIM(Titulo.GRUPO), '')))"/>
    <line x="0" y="34.5" width="180" height="0" penWidth="0.4"/>
  </band>
  <band kind="columnHeader" height="6">
    <label x="0" y="0.5" width="8" height="4.5" text="Nº" bold="true"/>
    <label x="9" y="0.5" width="16" height="4.5" text="Exped." bold="true"/>
    <label x="26" y="0.5" width="90" height="4.5" text="Alumno/a" bold="true"/>
    <label x="117" y="0.5" width="15" height="4.5" text="Nivel" bold="true"/>
    <label x="133" y="0.5" width="12" height="4.5" text="Curso" bold="true"/>
    <label x="146" y="0.5" width="12" height="4.5" text="Grupo" bold="true"/>
    <line x="0" y="5.5" width="180" height="0" penWidth="0.2"/>
  </band>
  <band kind="detail" height="5">
    <expression x="0" y="0" width="8" height="4.5" text="STR(RECORDNUMBER, 3)"/>
    <field x="9" y="0" width="16" height="4.5" text="EXPED"/>
    <field x="26" y="0" width="90" height="4.5" text="NOMBRE" clip="true"/>
    <field x="117" y="0" width="15" height="4.5" text="NIVEL"/>
    <field x="133" y="0" width="12" height="4.5" text="CURSO"/>
    <field x="146" y="0" width="12" height="4.5" text="GRUPO"/>
  </band>
  <band kind="summary" height="8">
    <line x="0" y="1" width="180" height="0" penWidth="0.2"/>
    <expression x="0" y="2.5" width="100" height="5" bold="true" text="'Total: ' + ALLTRIM(STR(COUNT())) + ' alumnos'"/>
  </band>
  <band kind="pageFooter" height="7">
    <expression x="0" y="2" width="180" height="4.5" size="7" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
