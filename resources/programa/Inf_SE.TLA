<?xml version="1.0" encoding="UTF-8"?>
<report name="Inf_SE.TLA" source="Alumnos" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="15" top="10" right="15" bottom="10"/>
  <font family="Arial" size="8"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Titulo" database="C:\TAV32P" table="TemI_SE0"/>
  <dataset name="Alumnos" database="C:\TAV32P" table="TemI_SE" tag="NOMBRE"/>
  <band kind="pageHeader" height="27">
    <field x="0" y="0" width="130" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="130" y="0.5" width="50" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="8" width="180" height="7" text="Alumnos que abonan el Seguro Escolar" size="13" bold="true" align="center"/>
    <expression x="0" y="16" width="180" height="5" size="10" align="center" text="IIF(TRIM(Titulo.TURNO) = '', '', 'Turno: ' + TRIM(Titulo.TURNO) + '   ') + IIF(TRIM(Titulo.NIVEL) = '', 'Todos los niveles', TRIM(Titulo.NIVEL) + ' - ' + TRIM(Titulo.TITULO)) + '   Matriculados después del ' + DTOC(Titulo.F_MATRICUL)"/>
    <line x="0" y="22.5" width="180" height="0" penWidth="0.4"/>
  </band>
  <band kind="columnHeader" height="6">
    <label x="0" y="0.5" width="12" height="4.5" text="Nivel" bold="true"/>
    <label x="13" y="0.5" width="8" height="4.5" text="Curso" bold="true"/>
    <label x="22" y="0.5" width="8" height="4.5" text="Grupo" bold="true"/>
    <label x="31" y="0.5" width="62" height="4.5" text="Alumno/a" bold="true"/>
    <label x="94" y="0.5" width="12" height="4.5" text="Opción" bold="true"/>
    <label x="107" y="0.5" width="30" height="4.5" text="Fecha de matrícula" bold="true"/>
    <line x="0" y="5.5" width="180" height="0" penWidth="0.2"/>
  </band>
  <band kind="detail" height="4.8">
    <field x="0" y="0" width="12" height="4.5" text="NIVEL" clip="true"/>
    <field x="13" y="0" width="8" height="4.5" text="CURSO" clip="true"/>
    <field x="22" y="0" width="8" height="4.5" text="GRUPO" clip="true"/>
    <field x="31" y="0" width="62" height="4.5" text="NOMBRE" clip="true"/>
    <field x="94" y="0" width="12" height="4.5" text="OPCION" clip="true"/>
    <expression x="107" y="0" width="30" height="4.5" text="DTOC(F_MATRICUL)" clip="true"/>
  </band>
  <band kind="summary" height="8">
    <line x="0" y="1" width="180" height="0" penWidth="0.2"/>
    <expression x="0" y="2.5" width="100" height="5" bold="true" text="'Total: ' + ALLTRIM(STR(COUNT())) + ' alumnos'"/>
  </band>
  <band kind="pageFooter" height="7">
    <expression x="0" y="2" width="180" height="4.5" size="7" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
