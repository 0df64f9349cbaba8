// Compiled into every test program: it keeps the library, and with it the
// QML module "Lumo", in the program.
//
// The module registers itself as the library loads. A test of views alone
// calls nothing else of the library, and the linker's --as-needed (GCC's
// default on Debian) would drop it from such a program: its views would
// then not load ("module "Lumo" is not installed"). This refers to the
// module's registration function (from qt_add_qml_module), which the
// library exports; the reference alone keeps it, nothing calls it here.
void qml_register_types_Lumo();

namespace {
[[gnu::used]] void (*const keepQmlModule)() = &qml_register_types_Lumo;
} // namespace
