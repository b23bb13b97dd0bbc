#pragma once

namespace host {
int Main(int argc, char** argv);
}
