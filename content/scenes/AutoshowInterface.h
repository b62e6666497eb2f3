#pragma once
// The dealer's screen: the garage button and money along the top, the stat panel, the price
// with the buy and video buttons, and the row of the catalogue's cars along the bottom.
class Autoshow;

namespace content {
void MakeAutoshowInterface(Autoshow& dealer);
} // namespace content
