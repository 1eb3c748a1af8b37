<?xml version="1.0" encoding="UTF-8"?>
<report name="Inf_Ance.TLA" source="Alumnos" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="15" top="10" right="15" bottom="10"/>
  <font family="Arial" size="8"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Titulo" database="C:\TAV32P" table="TemIAnc0"/>
  <dataset name="Alumnos" database="C:\TAV32P" table="TemIAnce" tag="TCGNOM"/>
  <band kind="pageHeader" height="27">
    <field x="0" y="0" width="130" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="130" y="0.5" width="50" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="8" width="180" height="7" text="Alumnos con Necesidades de Compensación Educativa (ANCE)" size="13" bold="true" align="center"/>
    <expression x="0" y="16" width="180" height="5" size="10" align="center" text="IIF(TRIM(Titulo.TURNO) = '', '', 'Turno: ' + TRIM(Titulo.TURNO) + '   ') + 'Nivel: ' + TRIM(Titulo.NIVEL)"/>
    <line x="0" y="22.5" width="180" height="0" penWidth="0.4"/>
  </band>
  <band kind="columnHeader" height="6">
    <label x="0" y="0.5" width="10" height="4.5" text="Curso" bold="true"/>
    <label x="11" y="0.5" width="9" height="4.5" text="Grupo" bold="true"/>
    <label x="21" y="0.5" width="62" height="4.5" text="Alumno/a" bold="true"/>
    <label x="84" y="0.5" width="14" height="4.5" text="M. Étnica" bold="true"/>
    <label x="99" y="0.5" width="14" height="4.5" text="Inmigrante" bold="true"/>
    <label x="114" y="0.5" width="66" height="4.5" text="Causa estimada" bold="true"/>
    <line x="0" y="5.5" width="180" height="0" penWidth="0.2"/>
  </band>
  <band kind="detail" height="4.8">
    <field x="0" y="0" width="10" height="4.5" text="CURSO" clip="true"/>
    <field x="11" y="0" width="9" height="4.5" text="GRUPO" clip="true"/>
    <field x="21" y="0" width="62" height="4.5" text="NOMBRE" clip="true"/>
    <expression x="84" y="0" width="14" height="4.5" text="IIF(M_ETNICA, 'Sí', '')" clip="true"/>
    <expression x="99" y="0" width="14" height="4.5" text="IIF(INMIGRANTE, 'Sí', '')" clip="true"/>
    <field x="114" y="0" width="66" height="4.5" text="DESCRIP" clip="true"/>
  </band>
  <band kind="summary" height="8">
    <line x="0" y="1" width="180" height="0" penWidth="0.2"/>
    <expression x="0" y="2.5" width="100" height="5" bold="true" text="'Total: ' + ALLTRIM(STR(COUNT())) + ' alumnos'"/>
  </band>
  <band kind="pageFooter" height="7">
    <expression x="0" y="2" width="180" height="4.5" size="7" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
