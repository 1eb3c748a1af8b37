<?xml version="1.0" encoding="UTF-8"?>
<report name="HojasPet.TLA" source="Cursos" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="9"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Cursos" database="C:\TAV32P" table="TempHPet"/>
  <dataset name="Libros" database="TAVAliasDB" table="LIBROS" tag="NIVCUR" filter="TITULONUE &lt;&gt; ''" master="Cursos" masterFields="NIVCUR" detailFields="NIVCUR"/>
  <group name="Curso" expression="NIVCUR" newPage="true">
    <band kind="groupHeader" height="52">
      <field x="0" y="0" width="130" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
      <expression x="130" y="0.5" width="50" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
      <label x="0" y="9" width="180" height="7" text="HOJA DE PETICIÓN DE LIBROS DE TEXTO" size="14" bold="true" align="center"/>
      <expression x="0" y="17" width="180" height="6" size="12" bold="true" align="center" text="'Nivel: ' + TRIM(Cursos.NIVEL) + '   Curso: ' + TRIM(Cursos.CURSO)"/>
      <label x="0" y="27" width="32" height="5" text="Alumno/a:" bold="true"/>
      <line x="32" y="31.5" width="148" height="0" penWidth="0.2"/>
      <label x="0" y="35" width="32" height="5" text="Grupo:" bold="true"/>
      <line x="32" y="39.5" width="30" height="0" penWidth="0.2"/>
      <label x="66" y="35" width="30" height="5" text="Teléfono:" bold="true"/>
      <line x="96" y="39.5" width="84" height="0" penWidth="0.2"/>
      <label x="0" y="45" width="180" height="5" text="Marque con una X los libros que desea recibir."/>
    </band>
    <band kind="groupFooter" height="36">
      <line x="0" y="1" width="180" height="0" penWidth="0.3"/>
      <label x="100" y="6" width="80" height="5" text="Firma del padre, madre o tutor/a" align="center"/>
      <line x="105" y="28" width="70" height="0" penWidth="0.2"/>
    </band>
  </group>
  <band kind="detail" height="7">
    <label x="0" y="1" width="34" height="5" text="Asignatura" bold="true"/>
    <label x="35" y="1" width="62" height="5" text="Título" bold="true"/>
    <label x="98" y="1" width="38" height="5" text="Editorial" bold="true"/>
    <label x="137" y="1" width="25" height="5" text="Precio" bold="true" align="right"/>
    <label x="164" y="1" width="16" height="5" text="Pide" bold="true" align="center"/>
    <line x="0" y="6.5" width="180" height="0" penWidth="0.2"/>
  </band>
  <subdetail name="Libros" source="Libros">
    <band kind="subDetail" height="7">
      <field x="0" y="1" width="34" height="5" text="MATERIA" clip="true"/>
      <field x="35" y="1" width="62" height="5" text="TITULONUE" clip="true"/>
      <field x="98" y="1" width="38" height="5" text="EDITORNUE" clip="true"/>
      <field x="137" y="1" width="25" height="5" text="IMPORTE" format="0.00" align="right"/>
      <rectangle x="169" y="1" width="5" height="5" penWidth="0.2"/>
    </band>
  </subdetail>
</report>
