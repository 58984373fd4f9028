1 #2
{
	Description: Zadanie ¹æê
	W: Ke1 Ra1 B: ke8
}
