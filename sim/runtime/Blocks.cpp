// The isa of global blocks. Blocks that capture nothing need nothing more.
extern "C" {
void* _NSConcreteGlobalBlock[32];
}
