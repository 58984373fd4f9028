UTF-8

1 #3 AllSolutions
{
	Description: x
	FEN: 4k3/8/8/8/8/8/8/R3K3
	Answer:  Ra1-a7
	Moves: e1-e2 e8-d8
}
